#pragma once

namespace platform {

// The product version; the file version is the project's own (ZZC_FILE_VERSION).
inline constexpr char kProductVersion[] = "1.0.0.0";

} // namespace platform
