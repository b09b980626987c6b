// cardsim: a simulated controller card for tests. Serves one card over UDP or
// a raw Ethernet interface, prints "ready" once it listens and one line per
// frame it receives ("rx <code>"), and stops when its input closes.
//
//   cardsim --udp ADDRESS:PORT [options]
//   cardsim --raw INTERFACE [options]
//   options: --mac XX:XX:XX:XX:XX:XX  --password TEXT (default 888888)  --version TEXT  --flash
//            --fault NAME=COUNT (silent, late, wrong-text, short, foreign,
//            wrong-count, held; late answers come after --late-ms, default 200;
//            a held answer goes out when a line "release" comes on the input,
//            and "holding" is printed when the card starts holding one)
//            --duplicate  --refuse-connect
//            --fault write-fail=N | erase-fail=N (06 answered "写flash失败" / "擦flash失败")
//            --fault-from K (fault counts start at the K-th request, 1 = the first)
//            --fault-on CODE (fault counts apply to requests of that code only, two
//            hex digits; with --fault-from, K counts requests of that code)
//            --storage-kb N  --model-code N  --developer
//            --dump FILE (the card's state as JSON, written when the input closes)
//            --wire-delay-ms MS (every frame held back MS on its way in and out; raw)
//            --drop-block SECTOR (the first write of the block at that card sector
//            is lost on the wire; raw; may be repeated)
//            --repeat-answers-ms MS (every answer goes out again MS later; raw)
//            --hold-answer SECTOR:MS (the answer to the first write of that
//            block comes MS later; raw)
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "cardsim/card_dump.h"
#include "cardsim/raw_card_server.h"
#include "cardsim/udp_card_server.h"
#include "cardsim/wire.h"
#include "core/mac_text.h"
#include "link/mac_address.h"
#include "output/tool_output.h"

namespace {

int Usage() {
    return tooloutput::UsageOf(
        "cardsim",
        "--udp ADDRESS:PORT | --raw INTERFACE [--mac MAC] [--password TEXT] "
        "[--version TEXT] [--flash] [--fault NAME=COUNT] [--late-ms MS] [--duplicate] "
        "[--refuse-connect] [--fault-from K] [--fault-on CODE] [--storage-kb N] "
        "[--model-code N] [--developer] [--dump FILE] [--wire-delay-ms MS] "
        "[--drop-block SECTOR] [--repeat-answers-ms MS] [--hold-answer SECTOR:MS]\n"
        "The card's communication password is 888888 unless --password gives another.\n"
        "The card serves until its input closes.");
}

// "foreign=2" -> faults.foreignSender = 2; false for an unknown name.
bool SetFault(const std::string& spec, cardsim::Faults& faults) {
    const auto equals = spec.find('=');
    if (equals == std::string::npos) return false;
    const std::string name = spec.substr(0, equals);
    const int count = std::atoi(spec.c_str() + equals + 1);
    if (name == "silent")
        faults.silent = count;
    else if (name == "late")
        faults.late = count;
    else if (name == "held")
        faults.held = count;
    else if (name == "wrong-text")
        faults.wrongText = count;
    else if (name == "short")
        faults.shortFrame = count;
    else if (name == "foreign")
        faults.foreignSender = count;
    else if (name == "wrong-count")
        faults.wrongLengthByte = count;
    else if (name == "write-fail")
        faults.writeFail = count;
    else if (name == "erase-fail")
        faults.eraseFail = count;
    else
        return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    cardsim::CardConfig config;
    cardsim::Faults faults;
    faults.lateDelay = std::chrono::milliseconds(200);
    std::string udp;
    std::string raw;
    std::string dump;
    cardsim::Wire wire;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--udp" && hasValue) {
            udp = argv[++i];
        } else if (arg == "--raw" && hasValue) {
            raw = argv[++i];
        } else if (arg == "--mac" && hasValue) {
            const auto mac = core::ParseMac(argv[++i]);
            if (!mac) return Usage();
            config.mac = *mac;
        } else if (arg == "--password" && hasValue) {
            config.password = argv[++i];
        } else if (arg == "--version" && hasValue) {
            config.version = argv[++i];
        } else if (arg == "--flash") {
            config.storage = cardsim::StorageKind::Flash;
        } else if (arg == "--fault" && hasValue) {
            if (!SetFault(argv[++i], faults)) return Usage();
        } else if (arg == "--late-ms" && hasValue) {
            faults.lateDelay = std::chrono::milliseconds(std::atoi(argv[++i]));
        } else if (arg == "--duplicate") {
            faults.duplicate = true;
        } else if (arg == "--refuse-connect") {
            faults.refuseConnect = true;
        } else if (arg == "--fault-from" && hasValue) {
            faults.fromRequest = std::atoi(argv[++i]);
        } else if (arg == "--fault-on" && hasValue) {
            char* end = nullptr;
            const long code = std::strtol(argv[++i], &end, 16);
            if (*end != '\0' || code < 0 || code > 0xFF) return Usage();
            faults.onlyCode = static_cast<uint8_t>(code);
        } else if (arg == "--storage-kb" && hasValue) {
            config.storageKb = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--model-code" && hasValue) {
            config.modelCode = static_cast<uint8_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (arg == "--developer") {
            config.developer = true;
        } else if (arg == "--dump" && hasValue) {
            dump = argv[++i];
        } else if (arg == "--wire-delay-ms" && hasValue) {
            wire.delay = std::chrono::milliseconds(std::atoi(argv[++i]));
        } else if (arg == "--repeat-answers-ms" && hasValue) {
            wire.repeatAnswers = std::chrono::milliseconds(std::atoi(argv[++i]));
        } else if (arg == "--hold-answer" && hasValue) {
            const std::string spec = argv[++i];
            const auto colon = spec.find(':');
            if (colon == std::string::npos) return Usage();
            wire.holdSector = static_cast<uint32_t>(std::strtoul(spec.c_str(), nullptr, 10));
            wire.hold = std::chrono::milliseconds(std::atoi(spec.c_str() + colon + 1));
        } else if (arg == "--drop-block" && hasValue) {
            wire.dropBlocks.push_back(static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10)));
        } else {
            return Usage();
        }
    }
    if (udp.empty() == raw.empty()) return Usage();

    cardsim::CardSimulator card(config);
    card.SetFaults(faults);
    std::unique_ptr<cardsim::UdpCardServer> udpServer;
    std::unique_ptr<cardsim::RawCardServer> rawServer;
    if (!udp.empty()) {
        const auto colon = udp.rfind(':');
        if (colon == std::string::npos) return Usage();
        udpServer = std::make_unique<cardsim::UdpCardServer>(
            card, udp.substr(0, colon), static_cast<uint16_t>(std::stoi(udp.substr(colon + 1))));
        if (!udpServer->Running()) {
            std::fprintf(stderr, "cardsim: %s\n", udpServer->Error().c_str());
            return 1;
        }
        std::printf("ready %u\n", udpServer->Port());
    } else {
        rawServer = std::make_unique<cardsim::RawCardServer>(card, raw, wire);
        if (!rawServer->Running()) {
            std::fprintf(stderr, "cardsim: %s\n", rawServer->Error().c_str());
            return 1;
        }
        std::printf("ready %s\n", cardlink::MacToText(config.mac).c_str());
    }
    std::fflush(stdout);

    // Report what arrives while the input stays open.
    std::atomic<bool> inputOpen{true};
    std::thread watcher([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "release") card.Release();
        }
        inputOpen = false;
    });
    size_t reported = 0;
    int holding = 0;
    while (inputOpen) {
        const auto received = card.Received();
        for (; reported < received.size(); ++reported)
            std::printf("rx %02X %zu\n", received[reported][42], received[reported].size());
        if (const int now = card.Holding(); now != holding) {
            if (now > holding) std::printf("holding %d\n", now);
            holding = now;
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    watcher.join();
    // Stop serving before the state is read, so it no longer changes.
    udpServer.reset();
    rawServer.reset();
    if (!dump.empty()) {
        std::ofstream out(dump);
        out << cardsim::CardStateJson(card) << '\n';
        if (!out) {
            std::fprintf(stderr, "cardsim: cannot write %s\n", dump.c_str());
            return 1;
        }
    }
    return 0;
}
