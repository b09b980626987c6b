#pragma once
// The table document's own atomic write (the library has no class library to
// lean on): the bytes go to a fresh file beside the target, are synced, take
// the target's name, and the folder is synced, so that a save reported done
// survives a power cut and a failed one leaves the earlier file as it was.

#include <string>
#include <string_view>

namespace tabledoc {

bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace tabledoc
