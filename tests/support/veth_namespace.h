#pragma once
// A network namespace holding one end of a veth pair, made and removed by the
// test that uses it (root only); the host keeps the other end, up.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "platform/adapters.h"
#include "platform/globals.h"
#include "platform/pcap_api.h"
#include "process_wait.h"

namespace testsupport {

// Runs a command to its end, however long a loaded machine takes to start
// and run it; true when it exits with 0. A command that has not ended when
// the test's waits give up fails the test (a refusal of the command, which
// the caller may skip on, does not).
inline bool RunCommand(const QStringList& command, std::string* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.front(), command.mid(1));
    const ::testing::AssertionResult ended =
        WaitForEnd(process, CommandText(command.front(), command.mid(1)));
    if (!ended) {
        if (process.error() != QProcess::FailedToStart) ADD_FAILURE() << ended.message();
        if (output) *output = ended.message();
        return false;
    }
    if (output) *output = process.readAll().toStdString();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class VethNamespace {
  public:
    // `tag` keeps the names of tests running at once apart.
    explicit VethNamespace(const QString& tag) {
        const QString id = tag + QString::number(getpid());
        ns = "vlns" + id;
        hostEnd = "vlh" + id;
        cardEnd = "vlc" + id;
    }
    ~VethNamespace() {
        if (!created_) return;
        RunCommand({"ip", "link", "del", hostEnd});
        RunCommand({"ip", "netns", "del", ns});
    }
    VethNamespace(const VethNamespace&) = delete;
    VethNamespace& operator=(const VethNamespace&) = delete;

    // Empty when made and up, else why not (the caller skips with it).
    std::string Create() {
        if (geteuid() != 0) return "needs root to create a network namespace";
        std::string why;
        if (!RunCommand({"ip", "netns", "add", ns}, &why))
            return "cannot create a network namespace: " + why;
        created_ = true;
        if (!RunCommand({"ip", "link", "add", hostEnd, "type", "veth", "peer", "name", cardEnd},
                        &why))
            return "cannot create a veth pair: " + why;
        if (!RunCommand({"ip", "link", "set", cardEnd, "netns", ns}, &why) ||
            !RunCommand({"ip", "link", "set", hostEnd, "up"}, &why) ||
            !RunCommand({"ip", "-n", ns, "link", "set", cardEnd, "up"}, &why))
            return "cannot bring the veth pair up: " + why;
        return {};
    }

    QString ns, hostEnd, cardEnd;

  private:
    bool created_ = false;
};

// Puts the process-wide capture binding and adapter list back afterwards.
class ScopedCaptureState {
  public:
    ScopedCaptureState() : pcap_(platform::Pcap), adapters_(platform::AdapterList) {}
    ~ScopedCaptureState() {
        platform::Pcap = pcap_;
        platform::AdapterList = adapters_;
    }
    ScopedCaptureState(const ScopedCaptureState&) = delete;
    ScopedCaptureState& operator=(const ScopedCaptureState&) = delete;

  private:
    platform::PcapApi pcap_;
    std::vector<platform::Adapter> adapters_;
};

// A veth pair in its own namespace with the process-wide capture bound to
// the host's end, which is the only adapter listed; all put back afterwards.
class VethCapture {
  public:
    explicit VethCapture(const QString& tag) : veth(tag) {}

    // Empty when ready, else why not (the caller skips with it).
    std::string SetUp() {
        if (std::string why = veth.Create(); !why.empty()) return why;
        platform::Pcap = platform::PcapApi::Bind();
        if (!platform::Pcap.Loaded()) return "libpcap not available: " + platform::Pcap.Error();
        platform::AdapterList = {{veth.hostEnd.toStdString(), "", {}}};
        hostMac = platform::AdapterMac(veth.hostEnd.toStdString());
        return {};
    }

    VethNamespace veth;
    std::optional<platform::MacAddress> hostMac;  // none when it cannot be read

  private:
    ScopedCaptureState restore_;
};

// Starts the simulated card program on the namespace's end; done once it
// listens.
inline ::testing::AssertionResult StartCardInNamespace(QProcess& card, const VethNamespace& veth,
                                                       const char* program,
                                                       const QStringList& options) {
    card.setProgram("ip");
    card.setArguments(QStringList{"netns", "exec", veth.ns, program, "--raw", veth.cardEnd} +
                      options);
    card.start();
    const std::string what = "the card in " + veth.ns.toStdString() + " to say \"ready\"";
    for (;;) {
        if (auto line = WaitForLine(card, what); !line) return line;
        while (card.canReadLine())
            if (card.readLine().startsWith("ready")) return ::testing::AssertionSuccess();
    }
}

}  // namespace testsupport
