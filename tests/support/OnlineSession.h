#pragma once
// A signed-in player for the online screens' tests: the application state a sign-in leaves,
// pointed at a test game server, and the process's game-server client back to its state at
// start (the client is one per process and outlives every test).
#include <string>

namespace testsupport {

struct OnlinePlayer {
    std::string username = "me";
    std::string displayName = "Me Myself";
    std::string accessToken = "token-me";
    int coins = 1000;
    int xp = 0;
};

// Online with the player's token, user and wallet; `wsUrl` is the server's address to which
// the token is appended. English texts and font sizes.
void signIn(const std::string& wsUrl, const OnlinePlayer& player = {});
// Closes the client's connection without telling anyone, empties its state, its lists kept
// across resets and its five listener slots.
void resetGameServerClient();

} // namespace testsupport
