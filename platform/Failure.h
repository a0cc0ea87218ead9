// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <utility>

namespace platform {

// A failure of a toolkit service (a file that cannot be opened or written, a text that is
// not a number). It carries the sentence shown to the user in the error box; handlers catch
// it once, at their edge, so it never crosses the event loop.
class Failure : public std::exception
{
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file could not be opened, read, written, created or replaced.
class FileFailure : public Failure
{
public:
    using Failure::Failure;
};

// A text did not convert to a number.
class ConversionFailure : public Failure
{
public:
    using Failure::Failure;
};

// The Failure that ended a step, kept as a value to be reported once that is due.
class StepFailure
{
public:
    explicit StepFailure(std::exception_ptr failure, QString message)
        : m_failure(std::move(failure)), m_message(std::move(message))
    {
    }

    const QString &message() const { return m_message; }
    // The failure, when it is a Kind; nothing when it is another kind of Failure.
    template <typename Kind> std::optional<Kind> as() const
    {
        try {
            std::rethrow_exception(m_failure);
        } catch (const Kind &failure) {
            return failure;
        } catch (...) {
        }
        return std::nullopt;
    }

private:
    std::exception_ptr m_failure;
    QString m_message;
};

// Runs one of the steps that must all run, because what came before them is done: a Failure
// ends this step alone and comes back, to be reported where and when that is due, and the steps
// after it run all the same; nothing comes back when the step ran through. The steps themselves
// throw, as everything else does; whatever else they throw goes on.
template <typename Step> std::optional<StepFailure> runStep(Step &&step)
{
    try {
        std::forward<Step>(step)();
    } catch (const Failure &failure) {
        return StepFailure(std::current_exception(), failure.message());
    }
    return std::nullopt;
}

} // namespace platform
