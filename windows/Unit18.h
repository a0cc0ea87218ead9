// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/CharacterBook.h"
#include "records/PlayRecord.h"
#include "windows/ModalForm.h"

#include <array>
#include <memory>

class QCheckBox;

namespace Ui {
class TForm18;
}

// The item form: the paid items used in a play, and the button that records the play typed in
// the main window into the character's record file.
class TForm18 : public ModalForm
{
    Q_OBJECT

public:
    TForm18(records::CharacterBook &book, QWidget *parent);
    ~TForm18() override;

    // Shows the form for this play until it is recorded or the form is closed. The boxes keep
    // what was ticked the last time.
    void choose(const records::TypedPlay &play);

signals:
    // The play is in its record file, and the book has shown it.
    void playRecorded();

private:
    // The line under the items: the coins typed, less the ticked items' cost, and the net.
    void showNetCoins();
    void Button1Click();

    records::CharacterBook &m_book;
    const std::unique_ptr<Ui::TForm18> m_ui;
    // The check boxes of records::kPaidItems, in its order.
    std::array<QCheckBox *, records::kPaidItems.size()> m_items{};
    records::TypedPlay m_play;
};
