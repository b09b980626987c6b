// Probe command for the relay login of a "KNW" screen, against a relay server
// given on the command line (a fake one on loopback in the tests).
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "core/project_document.h"
#include "link/relay_login.h"

namespace probe {

namespace {

constexpr char kUsage[] = "relay login PROJECT N --relay HOST:PORT [--wait MS]";

// The parsed command line; screen stays -1 and the wait stays 5000 ms unless the words set them.
struct RelayArgs {
    std::string project;
    int screen = -1;
    cardlink::RelayServer relay;
    int waitMs = 5000;
};

// QString::toInt parses the whole text, so an empty string, "12x" or a number beyond int gives
// nothing rather than a partial value.
std::optional<int> Number(const std::string& text) {
    bool ok = false;
    const int value = QString::fromStdString(text).toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Flags may come anywhere among the positional words, but exactly two positional words, PROJECT
// and N, must remain and --relay must appear, or the whole command is refused.
std::optional<RelayArgs> Parse(const Args& args) {
    RelayArgs parsed;
    std::vector<std::string> positional;
    bool haveRelay = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--relay" && hasValue) {
            const std::string& text = args[++i];
            // The last colon splits host from port, so "::1:9000" gives host "::1" and port 9000;
            // no colon, an empty host or a port outside 1..65535 refuses the command.
            const auto colon = text.rfind(':');
            const auto port =
                colon == std::string::npos ? std::nullopt : Number(text.substr(colon + 1));
            if (colon == 0 || !port || *port <= 0 || *port > 65535) return std::nullopt;
            parsed.relay = {text.substr(0, colon), static_cast<uint16_t>(*port)};
            haveRelay = true;
        } else if (args[i] == "--wait" && hasValue) {
            const auto wait = Number(args[++i]);
            if (!wait || *wait < 0) return std::nullopt;
            parsed.waitMs = *wait;
        } else if (args[i].rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            positional.push_back(args[i]);
        }
    }
    const auto screen = positional.size() == 2 ? Number(positional[1]) : std::nullopt;
    if (!haveRelay || !screen || *screen < 0) return std::nullopt;
    parsed.project = positional[0];
    parsed.screen = *screen;
    return parsed;
}

// Every outcome, success or not, is printed as the same four-key JSON object; the exit status is 0
// only when the login succeeded.
int Report(const cardlink::RelayOutcome& outcome) {
    const QJsonObject object{{"ok", outcome.ok},
                             {"message", QString::fromStdString(outcome.message)},
                             {"card_address", QString::fromStdString(outcome.cardAddress)},
                             {"card_port", outcome.cardPort}};
    Print(object);
    return outcome.ok ? 0 : 1;
}

// A failed outcome carries no card address and card port 0.
cardlink::RelayOutcome Failure(const std::string& message) {
    return {false, message, {}, 0};
}

}  // namespace

// A project that cannot be read, or a screen index past the end, is reported in the same JSON
// shape as a login failure, not as a usage error.
int RelayLoginCommand(const Args& args) {
    const auto parsed = Parse(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: probe %s\n", kUsage);
        return kBadArguments;
    }
    core::ProjectDocument tree;
    if (const auto error = ReadAnyProject(parsed->project, tree); !error.ok())
        return Report(Failure(error.failure().message));
    if (static_cast<size_t>(parsed->screen) >= tree.ScreenCount())
        return Report(Failure("no screen " + std::to_string(parsed->screen)));
    core::Scrn* screen = tree.Screen(static_cast<size_t>(parsed->screen)).Screen();

    std::string error;
    // The screen getter hands back the pointer captured here, which stays valid while tree lives
    // to the end of this function.
    const auto login =
        cardlink::RelayLogin::Open([screen] { return screen; }, {"0.0.0.0", 0}, &error);
    if (!login) return Report(Failure(error));
    QEventLoop loop;
    std::optional<cardlink::RelayOutcome> outcome;
    // The hook keeps the answer and ends the wait; it may run before loop.exec starts, which the
    // check below relies on.
    login->SetOutcomeHook([&](const cardlink::RelayOutcome& answer) {
        outcome = answer;
        loop.quit();
    });
    // A refusal given at once by Login is reported directly, without waiting.
    if (const auto refusal = login->Login(parsed->relay)) return Report(*refusal);
    // The timer bounds the wait; if the hook already answered during Login, the loop is never
    // entered.
    QTimer::singleShot(parsed->waitMs, &loop, &QEventLoop::quit);
    if (!outcome) loop.exec();
    // With no answer before the timer fired, the outcome is the relay timeout failure.
    return Report(outcome.value_or(Failure(cardlink::kRelayTimeout)));
}

}  // namespace probe
