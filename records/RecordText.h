// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LineList.h"
#include "platform/TextEncoding.h"

#include <QString>

namespace records {

class CharacterBook;

// A record file's text as the record editor shows it, and what the editor must keep of the file
// for saving it back: the encoding to write, and what reading the file gave when the text was
// read, or gives since the editor's last save wrote it. That reading carries the lines whose
// bytes the file keeps, which an unedited line is written as, and tells whether another program
// has changed the file meanwhile: a file that reads as anything else was changed.
class RecordText
{
public:
    // A text no file was read for, as a new record file holds it: the ANSI code page.
    explicit RecordText(const QString &text = {});

    // The text, lines separated by CR LF.
    const QString &text() const { return m_read.text(); }

private:
    friend class CharacterBook;
    RecordText(platform::TextEncoding encoding, platform::LineList read);

    platform::TextEncoding m_encoding = platform::TextEncoding::Ansi;
    platform::LineList m_read;
};

} // namespace records
