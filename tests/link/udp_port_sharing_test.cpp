// The program's UDP socket shares its port: a card simulator bound to one
// loopback address on the same port gets what is sent to that address, and
// the program still gets its answers and whatever comes to its other
// addresses. A port it cannot have is named in the program's own words. A
// port the system picks for the link or a simulated card is theirs alone: no
// socket that shares its port can take it, whatever the system picks.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QNetworkDatagram>
#include <QUdpSocket>

#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "link/card_port_lock.h"
#include "link/reply_table.h"
#include "link/udp_link.h"

namespace cardlink {
namespace {

// A port free on loopback now whose card port lock this process holds: no
// other test program can hold it while the case runs.
uint16_t FreePort() {
    for (int draw = 0; draw < 100; ++draw) {
        QUdpSocket socket;
        EXPECT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
        if (HoldCardPortLock(socket.localPort())) return socket.localPort();
    }
    ADD_FAILURE() << "every port drawn was locked by another program";
    return 0;
}

class UdpPortSharing : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QCoreApplication>(); }
};

TEST_F(UdpPortSharing, ASimulatorOnItsOwnAddressAnswersWhileTheProgramHoldsTheRest) {
    const uint16_t port = FreePort();
    // The program first, on every address, as it starts.
    std::string error;
    auto program = UdpLink::Open({"0.0.0.0", port}, &error);
    ASSERT_TRUE(program) << error;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server(card, "127.0.0.2", port);
    ASSERT_TRUE(server.Running()) << server.Error();

    program->SetCard({"127.0.0.2", port});
    CommandFrame frame(32000);
    frame.SetCommand(Command::Connect);
    ASSERT_TRUE(program->Send(frame.ForCommand()));
    const auto reply = program->Receive(PollPolicy::Timed(std::chrono::milliseconds(3000)));
    ASSERT_TRUE(reply) << "the card's answer reaches the program";
    EXPECT_TRUE(ReplyMatches(reply->bytes, Reply::Connected));
    EXPECT_EQ(card.ReceivedCommands(), std::vector<uint8_t>{0x01});

    // Datagrams to the program's other addresses still reach the program.
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
    program->SetCard({"127.0.0.1", other.localPort()});
    other.writeDatagram("\x01\x00", 2, QHostAddress::LocalHost, port);
    EXPECT_TRUE(program->Receive(PollPolicy::Timed(std::chrono::milliseconds(3000))));
    EXPECT_EQ(card.ReceivedCommands().size(), 1u) << "the card saw nothing of it";
}

TEST_F(UdpPortSharing, APortHeldElsewhereIsNamedInTheProgramsWords) {
    // Another program that does not share its port.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const uint16_t port = holder.localPort();
    std::string error;
    EXPECT_FALSE(UdpLink::Open({"127.0.0.1", port}, &error));
    EXPECT_EQ(error, "UDP端口" + std::to_string(port) + "已被其他程序占用,不能与控制卡通讯!");

    EXPECT_FALSE(UdpLink::Open({"no address", 8453}, &error));
    EXPECT_EQ(error, "不能打开UDP端口8453!");
    EXPECT_EQ(UdpBindFailure(8453, QAbstractSocket::SocketAccessError), "没有权限使用UDP端口8453!");
}

// Whether a socket that shares its port (as another card simulator or
// another program sharing the card port does) can bind `address`:`port`.
bool SharingSocketTakes(uint32_t address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(address);
    at.sin_port = htons(port);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    ::close(fd);
    return bound;
}

// The system may pick, for a socket of its own, a port that a sharing socket
// holds already: the answers of one card would then reach the other's
// program, and one program's blocks the other card.
TEST_F(UdpPortSharing, APortTheSystemPicksIsNeverShared) {
    std::string error;
    auto link = UdpLink::OpenToCard({"127.0.0.1", 0}, &error);
    ASSERT_TRUE(link) << error;
    ASSERT_NE(link->LocalPort(), 0);
    EXPECT_FALSE(SharingSocketTakes(INADDR_ANY, link->LocalPort())) << "the link's port";
    EXPECT_FALSE(SharingSocketTakes(INADDR_LOOPBACK, link->LocalPort())) << "the link's port";

    cardsim::CardSimulator card;
    cardsim::UdpCardServer server(card, "127.0.0.1", 0);
    ASSERT_TRUE(server.Running()) << server.Error();
    EXPECT_FALSE(SharingSocketTakes(INADDR_LOOPBACK, server.Port())) << "the card's port";
}

}  // namespace
}  // namespace cardlink
