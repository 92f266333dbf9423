#pragma once
// The shell's developer entry to the online lobby (--lobby) and the scene factories the shell
// installs at start-up for screens that open one of a higher library.
struct ShellOptions;

namespace plat {
class Scene;
}

// The factories of the lobby and of the online table (the home screen's is installed beside it).
void installShellSceneFactories();
// What a sign-in would have set, for a developer player: the interface language of --language,
// online with a token and a small wallet, the user of --user.
void signInDeveloperPlayer(const ShellOptions& options);
// Signs a developer player in (online, with a token and a small wallet) and opens the lobby,
// which connects to the game server of configs/server.json; --lobby-view picks a view once
// the lobby is joined.
plat::Scene* createLobbyEntryScene(const ShellOptions& options);
