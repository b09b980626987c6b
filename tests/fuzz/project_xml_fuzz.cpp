// Fuzz target of the XML project file reader: any bytes give records or a
// message, never a crash. Relative item paths are taken under the target's
// own folder (fuzz_files.h).
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "core/project_xml_reader.h"
#include "fuzz_files.h"
#include "platform/app_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::SetAppDirForTesting(fuzzfiles::Folder());
    const auto result = core::ReadProjectXml(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // A refusal always says why; a broken property stops the run, as fuzzers
    // and the corpus replay both see a crash but ignore a return value.
    if (const auto* error = std::get_if<core::ProjectReadError>(&result);
        error && error->message.empty())
        __builtin_trap();
    return 0;
}
