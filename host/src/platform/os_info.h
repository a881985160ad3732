#pragma once

// Facts about the system the host runs on. One implementation per platform
// (src/platform/<os>/os_info.cpp).

#include <nlohmann/json.hpp>

namespace zentrova::platform {

/// {platform, type, family, version, arch, locale, exeExtension} of this system.
nlohmann::json os_info();

}  // namespace zentrova::platform
