// Fuzz target of the XML project file reader: any bytes give records or a
// message, never a crash. Relative item paths are taken under a temporary
// program folder.
#include <QByteArray>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "core/project_xml_reader.h"
#include "platform/app_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    platform::SetAppDirForTesting(folder.path().toStdString());
    const auto result = core::ReadProjectXml(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // A refusal always says why; a broken property stops the run, as fuzzers
    // and the corpus replay both see a crash but ignore a return value.
    if (const auto* error = std::get_if<core::ProjectReadError>(&result);
        error && error->message.empty())
        __builtin_trap();
    return 0;
}
