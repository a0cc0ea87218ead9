#pragma once

#include "windows/ModalForm.h"

#include <QString>

#include <memory>

class TForm17;

namespace Ui {
class TForm18;
}

// The item form: the paid items used in a play, and the button that records the play typed in
// the main window into its record lines and the character's record file.
class TForm18 : public ModalForm
{
    Q_OBJECT

public:
    // Shown over the main window, whose play it records.
    explicit TForm18(TForm17 &mainWindow);
    ~TForm18() override;

    // Worked out afresh by each recording.
    QString FileName;
    QString ListDir;
    QString Dir;

    void Button1Click();

private:
    TForm17 &m_main;
    const std::unique_ptr<Ui::TForm18> m_ui;
};
