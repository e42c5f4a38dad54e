// Where skyvault-peers (make run) listens on 127.0.0.1. Tests never use these ports: each
// starts its own fakes on ephemeral ones.
#pragma once

namespace peers {

// The "dev" environment's director port, so the SDK's built-in development director address
// reaches the backend.
constexpr int BACKEND_PORT = 8079;
constexpr int LEADERBOARD_PORT = 8076;
constexpr int ATTRIBUTION_PORT = 8077;
// The demo bundle's "MGServerAddr" names this port.
constexpr int CATALOGUE_PORT = 8078;
// The demo bundle's "TesselFriendsServer" and "TesselAvatarServer" name these ports.
constexpr int FRIENDS_PORT = 8072;
constexpr int AVATAR_PORT = 8073;

}  // namespace peers
