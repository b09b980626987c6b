#pragma once
// Every message box, question and file dialog of the program goes through
// here. The GUI installs an implementation that shows Qt dialogs; tests
// install ScriptedDialogs, which records each message and answers each
// question from a script, so no test ever waits on a modal window. Until one
// is installed, messages go to standard error and questions get their
// negative answer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/save_warning.h"

namespace platform {

// SaveDiscardCancel shows 保存 / 不保存 / 取消, answered Yes / No / Cancel.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class Reply { Ok, Cancel, Yes, No };
// A notice tells; a refusal says that what the user asked for was not done
// (a value refused, an action that failed or could not start). A message is a
// refusal unless it is shown as a notice: the program's messages mostly say
// why something was not done, and one whose kind nobody chose must not pass
// for good news.
enum class Severity { Notice, Refusal };

struct Message {
    std::string text;
    std::string caption;  // empty: the application's title
    Buttons buttons = Buttons::Ok;
    Severity severity = Severity::Refusal;
    bool operator==(const Message&) const = default;
};

enum class FileDialogKind { Open, OpenMany, Save };

struct FileRequest {
    FileDialogKind kind = FileDialogKind::Open;
    // The filter in the program's own form: "节目文件|*.qm" or
    // "图片|*.bmp;*.jpg|所有文件|*.*".
    std::string filter;
    std::string defaultExtension;  // added to a saved name without one ("qm")
    std::string initialPath;
    std::string title;
    bool operator==(const FileRequest&) const = default;
};

// A font as the font dialog shows and answers it: face, size in points,
// colour 0xRRGGBB and style.
struct FontChoice {
    std::string face;
    int points = 0;
    uint32_t colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontChoice&) const = default;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Reply Show(const Message& message) = 0;
    // The chosen paths (UTF-8); empty when the user cancelled.
    virtual std::vector<std::string> ChooseFiles(const FileRequest& request) = 0;
    // The font chosen, starting from `initial`; none when the user cancelled.
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& /*initial*/) {
        return std::nullopt;
    }
};

// Installs the implementation every later message goes through; returns the
// one it replaces.
std::shared_ptr<Dialogs> InstallDialogs(std::shared_ptr<Dialogs> dialogs);
std::shared_ptr<Dialogs> CurrentDialogs();

// The program's calls.
// A message of the program: a refusal (see Severity).
void ShowMessage(const std::string& text);
// Says why a value typed or an action asked for was not taken.
void ShowRefusal(const std::string& text);
// Tells something that refuses nothing: what was done, a reading, the
// program's own description.
void ShowNotice(const std::string& text, const std::string& caption = {});
// The end of an action: a notice when it was done, else a refusal.
void ShowOutcome(bool done, const std::string& text);
// Takes what a save that counts still has to say and shows it, when it has
// anything to say.
void ShowSaveWarning(SaveWarning& warning);
Reply MessageBox(const std::string& text, const std::string& caption, Buttons buttons);
bool AskYesNo(const std::string& text, const std::string& caption = {});
bool AskOkCancel(const std::string& text, const std::string& caption = {});
std::optional<std::string> OpenFileDialog(const std::string& filter, const std::string& title = {});
std::vector<std::string> OpenFilesDialog(const std::string& filter, const std::string& title = {});
std::optional<std::string> SaveFileDialog(const std::string& filter,
                                          const std::string& defaultExtension,
                                          const std::string& title = {});
std::optional<FontChoice> FontDialog(const FontChoice& initial);

// "节目文件|*.qm|所有文件|*.*" -> "节目文件 (*.qm);;所有文件 (*)".
std::string QtFilterFromPipes(const std::string& filter);

// The scripted implementation for tests.
class ScriptedDialogs : public Dialogs {
  public:
    // What was shown, in order.
    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    // Answers, taken from the front; an empty script answers Cancel / No and
    // cancels file dialogs.
    std::vector<Reply> replies;
    std::vector<std::vector<std::string>> fileAnswers;
    // Font dialogs: what each opened with, and the answers (none: cancel).
    std::vector<FontChoice> fontRequests;
    std::vector<std::optional<FontChoice>> fontAnswers;

    Reply Show(const Message& message) override;
    std::vector<std::string> ChooseFiles(const FileRequest& request) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;

    // The texts of the messages shown, for short assertions.
    std::vector<std::string> Texts() const;
};

// Installs a ScriptedDialogs for the life of the object, then puts back the
// one before.
class ScopedScriptedDialogs {
  public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
    ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;
    ScriptedDialogs& operator*() { return *scripted_; }
    ScriptedDialogs* operator->() { return scripted_.get(); }

  private:
    std::shared_ptr<ScriptedDialogs> scripted_;
    std::shared_ptr<Dialogs> previous_;
};

}  // namespace platform
