#include "platform/InstanceGuardServer.h"

#include "platform/InstanceGuard.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace snipcase {

namespace {

// Callers of our own user that may wait for their request at once; more are closed unheard
// (a start sends its byte at once, so only a stuck or hostile peer keeps one open).
constexpr std::size_t MaxOpenPeers = 8;

bool SameUser(int peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

TInstanceGuardServer::TInstanceGuardServer(int listenSocket, QObject* parent)
    : QObject(parent), listenSocket_(listenSocket) {
    if (listenSocket_ < 0)
        return;
    auto* notifier = new QSocketNotifier(listenSocket_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TInstanceGuardServer::AcceptPending);
}

TInstanceGuardServer::~TInstanceGuardServer() {
    for (const int peer : peers_)
        ::close(peer);
}

void TInstanceGuardServer::AcceptPending() {
    for (;;) {
        const int peer = ::accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: none left
        }
        if (!SameUser(peer)) {
            ::close(peer);
            emit Refused();
            continue;
        }
        if (peers_.size() >= MaxOpenPeers) {
            ::close(peer);
            continue;
        }
        Serve(peer);
    }
}

void TInstanceGuardServer::Serve(int peer) {
    peers_.insert(peer);
    // The request byte usually is there already; otherwise wait for it without blocking.
    auto* notifier = new QSocketNotifier(peer, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, peer] {
        char byte = 0;
        const ssize_t got = ::recv(peer, &byte, 1, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // Off before the handler: it may run a nested event loop, and more bytes from the
        // same peer must not call it again.
        notifier->setEnabled(false);
        if (got == 1 && (byte == GuardRequestComeForward || byte == GuardRequestRegister)) {
            if (handler_)
                handler_(byte);
            const char answer = GuardAnswerDone;
            (void)::send(peer, &answer, 1, MSG_NOSIGNAL);
        }
        notifier->deleteLater();
        ::close(peer);
        peers_.erase(peer);
    });
}

} // namespace snipcase
