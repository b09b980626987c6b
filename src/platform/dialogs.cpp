/*
 * Sends every message, question and file or font choice through one process-wide Dialogs object.
 * That object is held in a function-local static behind a mutex and starts as a console
 * implementation. The wrapper functions look it up with CurrentDialogs on every call, so an
 * install takes effect on the next call. ScriptedDialogs records requests and replays queued
 * answers. ScopedScriptedDialogs installs one and restores the previous one when it is destroyed,
 * so scopes must end in reverse order of creation.
 */
#include "platform/dialogs.h"

#include <cstdio>
#include <mutex>
#include <sstream>

namespace platform {

namespace {

// Without a window system: messages to standard error, negative answers.
class ConsoleDialogs : public Dialogs {
  public:
    Reply Show(const Message& message) override {
        // Written by length: a NUL in the text does not end the line early.
        const std::string line =
            message.caption + (message.caption.empty() ? "" : ": ") + message.text + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        // The console always gives the negative answer: Ok when Ok is the only button, No for
        // YesNo, Cancel for the rest.
        switch (message.buttons) {
            case Buttons::Ok:
                return Reply::Ok;
            case Buttons::OkCancel:
            case Buttons::YesNoCancel:
            case Buttons::SaveDiscardCancel:
                return Reply::Cancel;
            case Buttons::YesNo:
                return Reply::No;
        }
        // Reached only with a value outside the enumerators.
        return Reply::Cancel;
    }
    std::vector<std::string> ChooseFiles(const FileRequest&) override { return {}; }
};

// Guards both the swap and the read; CurrentDialogs hands out a shared_ptr copy, so an
// implementation replaced mid-call stays alive until that call returns.
std::mutex installMutex;
std::shared_ptr<Dialogs>& Installed() {
    // A function-local static, so the console default exists on first use whatever the order of
    // static initialisation.
    static std::shared_ptr<Dialogs> dialogs = std::make_shared<ConsoleDialogs>();
    return dialogs;
}

// Gives the same answers as ConsoleDialogs, for a script that has run out of replies.
Reply NegativeFor(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return Reply::Ok;
        case Buttons::YesNo:
            return Reply::No;
        default:
            return Reply::Cancel;
    }
}

}  // namespace

std::shared_ptr<Dialogs> InstallDialogs(std::shared_ptr<Dialogs> dialogs) {
    const std::lock_guard lock(installMutex);
    // A null install puts a console back, so the installed pointer is never null and the wrappers
    // never dereference null.
    if (!dialogs) dialogs = std::make_shared<ConsoleDialogs>();
    // After the swap, dialogs holds the previous implementation, which is returned so that the
    // caller can restore it.
    std::swap(Installed(), dialogs);
    return dialogs;
}

std::shared_ptr<Dialogs> CurrentDialogs() {
    const std::lock_guard lock(installMutex);
    return Installed();
}

void ShowMessage(const std::string& text) {
    // The default severity of a Message is Refusal.
    CurrentDialogs()->Show({text, {}, Buttons::Ok});
}

void ShowRefusal(const std::string& text) {
    CurrentDialogs()->Show({text, {}, Buttons::Ok, Severity::Refusal});
}

void ShowNotice(const std::string& text, const std::string& caption) {
    CurrentDialogs()->Show({text, caption, Buttons::Ok, Severity::Notice});
}

void ShowOutcome(bool done, const std::string& text) {
    CurrentDialogs()->Show({text, {}, Buttons::Ok, done ? Severity::Notice : Severity::Refusal});
}

void ShowSaveWarning(SaveWarning& warning) {
    // Take empties the warning, so a second call with the same warning shows nothing.
    if (const std::string text = warning.Take(); !text.empty()) ShowMessage(text);
}

Reply MessageBox(const std::string& text, const std::string& caption, Buttons buttons) {
    return CurrentDialogs()->Show({text, caption, buttons});
}

bool AskYesNo(const std::string& text, const std::string& caption) {
    // Any reply but Yes counts as no, including the console's No.
    return MessageBox(text, caption, Buttons::YesNo) == Reply::Yes;
}

bool AskOkCancel(const std::string& text, const std::string& caption) {
    return MessageBox(text, caption, Buttons::OkCancel) == Reply::Ok;
}

std::optional<std::string> OpenFileDialog(const std::string& filter, const std::string& title) {
    FileRequest request;
    request.kind = FileDialogKind::Open;
    request.filter = filter;
    request.title = title;
    std::vector<std::string> chosen = CurrentDialogs()->ChooseFiles(request);
    if (chosen.empty()) return std::nullopt;
    // Only the first path counts for a single open, even if the implementation returned several.
    return chosen.front();
}

std::vector<std::string> OpenFilesDialog(const std::string& filter, const std::string& title) {
    FileRequest request;
    request.kind = FileDialogKind::OpenMany;
    request.filter = filter;
    request.title = title;
    return CurrentDialogs()->ChooseFiles(request);
}

std::optional<std::string> SaveFileDialog(const std::string& filter,
                                          const std::string& defaultExtension,
                                          const std::string& title) {
    FileRequest request;
    request.kind = FileDialogKind::Save;
    request.filter = filter;
    request.defaultExtension = defaultExtension;
    request.title = title;
    std::vector<std::string> chosen = CurrentDialogs()->ChooseFiles(request);
    if (chosen.empty()) return std::nullopt;
    return chosen.front();
}

std::optional<FontChoice> FontDialog(const FontChoice& initial) {
    return CurrentDialogs()->ChooseFont(initial);
}

// Example: "图片|*.bmp;*.jpg|所有文件|*.*" becomes "图片 (*.bmp *.jpg);;所有文件 (*)". A name without a
// pattern list after it is dropped, and an empty filter gives an empty string.
std::string QtFilterFromPipes(const std::string& filter) {
    std::vector<std::string> parts;
    std::stringstream in(filter);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    std::string result;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns;
        std::stringstream list(parts[i + 1]);
        for (std::string pattern; std::getline(list, pattern, ';');) {
            if (!patterns.empty()) patterns += ' ';
            patterns += pattern == "*.*" ? "*" : pattern;
        }
        if (!result.empty()) result += ";;";
        result += parts[i] + " (" + patterns + ")";
    }
    return result;
}

Reply ScriptedDialogs::Show(const Message& message) {
    messages.push_back(message);
    // Ok-only messages never use up a scripted reply, so a script lists answers to questions only.
    if (message.buttons == Buttons::Ok) return Reply::Ok;
    if (replies.empty()) return NegativeFor(message.buttons);
    const Reply reply = replies.front();
    replies.erase(replies.begin());
    return reply;
}

std::vector<std::string> ScriptedDialogs::ChooseFiles(const FileRequest& request) {
    fileRequests.push_back(request);
    // An empty script cancels the dialog, as a user would.
    if (fileAnswers.empty()) return {};
    std::vector<std::string> answer = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    return answer;
}

std::optional<FontChoice> ScriptedDialogs::ChooseFont(const FontChoice& initial) {
    fontRequests.push_back(initial);
    if (fontAnswers.empty()) return std::nullopt;
    std::optional<FontChoice> answer = fontAnswers.front();
    fontAnswers.erase(fontAnswers.begin());
    return answer;
}

std::vector<std::string> ScriptedDialogs::Texts() const {
    std::vector<std::string> texts;
    for (const Message& m : messages) texts.push_back(m.text);
    return texts;
}

ScopedScriptedDialogs::ScopedScriptedDialogs()
    : scripted_(std::make_shared<ScriptedDialogs>()), previous_(InstallDialogs(scripted_)) {}

ScopedScriptedDialogs::~ScopedScriptedDialogs() {
    // Puts back the earlier implementation over whatever is installed now, including one installed
    // inside this scope.
    InstallDialogs(previous_);
}

}  // namespace platform
