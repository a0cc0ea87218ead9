// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace platform {

// Makes the memory of a freshly allocated large buffer present before it is filled. On the
// virtual machines this program is measured on, touching new memory page by page costs about
// as much as all the rest of loading a record file of a million lines; asking for the whole
// range at once (in huge pages where the system allows) costs a small fraction of that.
// Small buffers, and systems without the facility, are left alone.
void prefaultLargeBuffer(void *data, qsizetype bytes);

} // namespace platform
