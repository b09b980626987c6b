#pragma once
// Group control drives every screen of the project in turn: 多屏同步 walks the
// screens cyclically, serving one desktop frame to each desktop-mode screen
// and running the stop operation between them; 脱机群发 sends the offline
// program screens one after the other, each once the previous transfer ended
// with any result. The two never run together. The window's timers call the
// ticks; the program's commands come in as hooks, so tests drive it over fakes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/transfer_result.h"

namespace cardlink {

inline constexpr char kSyncStatus[] = "正在同步";
inline constexpr char kSendStatus[] = "正在发送";
inline constexpr char kSendFailedStatus[] = "发送失败";
// The group send's last status: "脱机群发结束：成功N个，失败M个".
inline constexpr char kSendEndedStatus[] = "脱机群发结束：成功";
inline constexpr char kSendEndedFailed[] = "个，失败";
inline constexpr char kSendRunningRefusal[] = "脱机群发正在进行,请等待发送结束!";
inline constexpr char kSyncRunningRefusal[] = "多屏同步正在进行,请先停止同步!";
inline constexpr char kSyncButtonStart[] = "多屏同步";
inline constexpr char kSyncButtonStop[] = "停止同步";

struct GroupScreen {
    std::string name;
    std::string mode;  // `MS`
};

bool IsGroupSyncScreen(const std::string& mode);  // 同步+单色(桌面), 同步+双色(桌面)
bool IsGroupSendScreen(const std::string& mode);  // 脱机+单色, 脱机+双色

struct GroupHooks {
    // OpenCardLink for the screen made current: its status text, empty for none.
    std::function<std::string(int screen)> serveFrame;
    // The main window's stop operation.
    std::function<void()> stop;
    // The send command for the screen made current: Running when its transfer
    // started (the result source then reads Running until it ends), otherwise
    // how it ended at once.
    std::function<TransferResult(int screen)> startSend;
    // The result of the transfer last started.
    std::function<TransferResult()> result;
};

struct SyncTick {
    bool serve = false;  // false: the stop operation ran
    int screen = -1;     // the screen served; -1 for a stop or a screen of another mode
    std::string status;
};

enum class SendOutcome { Done, Failed, Skipped };
const char* SendOutcomeName(SendOutcome outcome);  // "done", "failed", "skipped"

struct SendRecord {
    int screen = 0;
    SendOutcome outcome = SendOutcome::Skipped;
    std::string status;  // the status line once the screen was dealt with
};

// What a start did: started, or the message shown instead.
struct GroupStart {
    bool started = false;
    std::string message;
    int intervalMs = 0;  // the sync's tick interval
};

// How a finished group send went: screens delivered and screens failed (the
// screens of other modes are neither).
std::string GroupSendSummary(const std::vector<SendRecord>& records);

// A tick interval typed into 帧间隔: a whole number of at least 1; otherwise
// the conversion message.
GroupStart ParseSyncInterval(const std::string& text);

class GroupControl {
  public:
    explicit GroupControl(GroupHooks hooks) : hooks_(std::move(hooks)) {}

    void SetScreens(std::vector<GroupScreen> screens) { screens_ = std::move(screens); }
    const std::vector<GroupScreen>& Screens() const { return screens_; }

    // 多屏同步 pressed while idle; an empty text starts nothing and says nothing.
    GroupStart StartSync(const std::string& intervalText);
    void StopSync();
    SyncTick SyncTimerTick();
    bool SyncRunning() const { return syncRunning_; }

    // 脱机群发 pressed.
    GroupStart StartSend();
    // One tick of the send timer; true while the group send goes on.
    bool SendTimerTick();
    bool SendRunning() const { return sendRunning_; }
    const std::vector<SendRecord>& SendRecords() const { return records_; }

    // The window closed: both stop; a transfer already running goes on.
    void Close();

    const std::string& Status() const { return status_; }
    int Cursor() const { return cursor_; }

  private:
    void Serve(int screen);
    void Finish(SendOutcome outcome, std::string status);
    void SetFlags();

    GroupHooks hooks_;
    std::vector<GroupScreen> screens_;
    std::string status_ = "准备";
    int cursor_ = 0;
    bool syncPhaseStop_ = false;  // kept across starts, as the window keeps it
    bool syncRunning_ = false;
    bool sendRunning_ = false;
    bool waiting_ = false;  // a started transfer has not ended yet
    std::vector<SendRecord> records_;
};

}  // namespace cardlink
