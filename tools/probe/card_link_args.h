#pragma once
// What the probe's card commands share: their options, the project screen
// they act on, the link they open to the card and the program's folder.

#include <QDateTime>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "core/project_document.h"
#include "link/command_frame.h"
#include "link/frame_link.h"
#include "link/raw_ethernet_link.h"
#include "link/send_data.h"
#include "link/udp_link.h"

namespace probe {

// --udp HOST:PORT, --adapter DEV (repeatable), --at TIME, --work DIR, --all;
// the other words are the positional arguments.
struct CardArgs {
    std::optional<cardlink::UdpEndpoint> udp;
    std::vector<std::string> adapters;
    std::optional<QDateTime> at;
    std::string work;
    bool all = false;
    std::vector<std::string> positional;
    bool valid = true;
};

std::optional<cardlink::UdpEndpoint> ParseHostPort(const std::string& text);
CardArgs ParseCardArgs(const Args& args);

// A project file and one of its screens, read as 打开 reads it.
struct LoadedScreen {
    core::ProjectDocument tree;
    core::Scrn* screen = nullptr;
    int index = 0;
    std::string error;
};
std::unique_ptr<LoadedScreen> LoadScreen(const std::string& path, const std::string& indexText);

// The link a command uses and the frame addressed for it.
struct OpenLink {
    std::unique_ptr<cardlink::FrameLink> link;
    cardlink::CommandFrame frame;
    std::string error;
};
void BindCapture();
// A transfer's link: raw Ethernet through `device` to the screen's bound card.
cardlink::TransferLinkOpener OpenThroughAdapter(const std::string& device);
// Over UDP to --udp, raw Ethernet through --adapter, else the screen's own adapter.
std::unique_ptr<OpenLink> OpenFor(const CardArgs& args, const core::Scrn& screen,
                                  cardlink::RawExchange exchange, bool broadcast);

// The folder standing for the program's: --work DIR, else a new empty one.
class WorkFolder {
  public:
    explicit WorkFolder(const std::string& dir);

  private:
    QTemporaryDir temp_;
};

}  // namespace probe
