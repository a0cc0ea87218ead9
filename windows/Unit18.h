#pragma once

#include "ModalForm.h"

#include <QString>

#include <memory>

namespace Ui {
class TForm18;
}

// The item form: the paid items used in a play, and the button that records the play into the
// main window's record lines and the character's record file.
class TForm18 : public ModalForm
{
    Q_OBJECT

public:
    explicit TForm18(QWidget *parent = nullptr);
    ~TForm18() override;

    Ui::TForm18 *ui() const { return m_ui.get(); }

    // Worked out afresh by each recording.
    QString FileName;
    QString ListDir;
    QString Dir;

    void Button1Click();

private:
    const std::unique_ptr<Ui::TForm18> m_ui;
};

extern TForm18 *Form18;
