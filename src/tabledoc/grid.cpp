#include "tabledoc/grid.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tabledoc/grid_document.h"

namespace tabledoc {

namespace {

// Writes the whole document beside the target and renames it over the
// target, so a failed save leaves the previous file as it was.
bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".saving";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

}  // namespace

int32_t Grid::GridSaveFile(const std::string& strFileName, const std::string& strPwd) {
    password_ = strPwd;
    try {
        const std::string bytes = SaveGridDocument(model_, password_);
        return WriteFileAtomically(strFileName, bytes) ? 1 : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t Grid::GridOpenFile(const std::string& strFileName, const std::string& strPwd) {
    documentPath_.clear();
    password_ = strPwd;
    std::string bytes;
    if (!ReadFile(strFileName, bytes)) {
        ShowFormatMessage();
        return -1;
    }
    bool failed = false;
    const int32_t result = Apply(bytes, failed);
    // A raised failure leaves the path empty; every other end sets it.
    if (!failed) documentPath_ = strFileName;
    return result;
}

int32_t Grid::OpenBytes(std::string_view bytes, const std::string& strPwd) {
    password_ = strPwd;
    bool failed = false;
    return Apply(bytes, failed);
}

int32_t Grid::Apply(std::string_view bytes, bool& failed) {
    OpenOutcome outcome = OpenGridDocument(bytes, password_, model_);
    failed = outcome.failed;
    if (failed) ShowFormatMessage();
    // Only a document read to its end replaces the table.
    if (outcome.model) model_ = std::move(*outcome.model);
    return outcome.result;
}

void Grid::ShowFormatMessage() const {
    if (messageHandler_) messageHandler_(kFormatMessage, kFormatMessageCaption);
}

}  // namespace tabledoc
