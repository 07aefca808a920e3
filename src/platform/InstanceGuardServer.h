#pragma once

// The running copy's side of the instance guard: accepts later starts on the guard's socket
// from the event loop and runs a handler for each request it accepts.
//
// Only a peer of this process's own user is heard (SO_PEERCRED): an abstract socket has no
// file permissions, so any user could connect. Of a heard peer only the one request byte
// counts (GuardRequestComeForward or GuardRequestRegister, given to the handler); anything
// else, or a peer that hangs up, is closed without running the handler.
// After the handler the peer gets the one-byte answer and is closed.
//
//     TInstanceGuardServer server(guard.ListenSocket());
//     server.SetRequestHandler([&](char request) { resident->SecondStartHandler(request); });

#include <QObject>

#include <functional>
#include <set>

namespace snipcase {

class TInstanceGuardServer final : public QObject {
    Q_OBJECT
public:
    // listenSocket: TInstanceGuard::ListenSocket(), owned by the guard, which must outlive
    // this object. A negative socket serves nothing.
    explicit TInstanceGuardServer(int listenSocket, QObject* parent = nullptr);
    ~TInstanceGuardServer() override;

    TInstanceGuardServer(const TInstanceGuardServer&) = delete;
    TInstanceGuardServer& operator=(const TInstanceGuardServer&) = delete;

    void SetRequestHandler(std::function<void(char request)> handler) {
        handler_ = std::move(handler);
    }

signals:
    // A peer of another user connected and was closed unheard.
    void Refused();

private:
    void AcceptPending();
    void Serve(int peer);

    int listenSocket_;
    std::function<void(char request)> handler_;
    std::set<int> peers_; // callers of our user waiting to be heard
};

} // namespace snipcase
