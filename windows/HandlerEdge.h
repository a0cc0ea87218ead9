// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Failure.h"
#include "platform/widgets/Dialogs.h"
#include "records/StorageLayout.h"

#include <optional>

// Shows a failure in the standard error box.
inline void showFailure(const platform::Failure &failure)
{
    platform::showError(failure.message());
}

// Reports what ended one of the steps that must all run (platform::runStep), if anything did,
// in the standard error box; the handler goes on, since the action before the step has happened
// and must not be repeated.
inline void reportFailure(const std::optional<platform::StepFailure> &failure)
{
    if (failure)
        platform::showError(failure->message());
}

// Runs the body of an event handler. A failure ends the handler at the step where it happened
// and is shown here, once, so it never reaches Qt's event loop: a refused character name as a
// plain message, and so is a name that is no character; any other failure in the standard error
// box. What the handler did before the failure stays done.
template <typename Body> void runHandler(Body &&body)
{
    try {
        body();
    } catch (const records::CharacterNameRefused &refused) {
        platform::showMessage(refused.message());
    } catch (const records::CharacterNotFound &unknown) {
        platform::showMessage(unknown.message());
    } catch (const platform::Failure &failure) {
        showFailure(failure);
    }
}
