// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/RecordText.h"

namespace records {

// Only the text is set here; m_encoding keeps its in-class default, Ansi.
RecordText::RecordText(const QString &text)
{
    m_read.setText(text);
}

// Private, so only CharacterBook can pair an encoding with a reading.
RecordText::RecordText(platform::TextEncoding encoding, platform::LineList read)
    : m_encoding(encoding), m_read(std::move(read))
{
}

} // namespace records
