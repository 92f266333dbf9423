#pragma once
// Command line of the zelto shell.
#include <cstdint>
#include <string>
#include <vector>

struct ShellOptions {
    // A touch at a design point (x right, y up, 1600 x 900) at a time of the run.
    struct Tap {
        float x = 0, y = 0;
        double at = 0;
    };

    bool headless = false; // --headless: no window, the headless backend
    bool showcase = false; // --showcase: the developer showcase instead of the first scene
    bool uikit = false; // --uikit: the developer scene of the shared UI kit
    std::string minigame; // --minigame rsp|hilo: opens that mini game at once
    double hiloClock = -1; // --hilo-clock SECONDS: Hi-Lo shuffles as at that second
    std::string overlay; // --overlay KIND[,LANG]: a developer scene of a table overlay
    std::string screenshot; // --screenshot FILE: save the frame as PNG and quit
    std::string probe; // --probe FILE: the screen's state for a scripted player (test hook)
    double after = -1; // --after SECONDS: when to take the screenshot (or quit)
    int width = 1280, height = 720; // --size WxH: window size
    std::string assets; // --assets DIR: asset folder searched before the built-in one
    std::string data; // --data DIR: the writable folder (preferences, avatars, services.json)
    std::vector<Tap> taps; // --tap X,Y@SECONDS (repeatable), in time order
    bool lobby = false; // --lobby: the online lobby, signed in as a developer player
    std::string lobbyView; // --lobby-view VIEW: the lobby's view once joined
    std::string onlineTable; // --online-table STAGE: the online table without a server (waiting, play, win)
    std::string olderLobby; // --older-lobby VIEW: the older lobby scene, signed in as a developer player
    bool chatLobby = false; // --chat-lobby: the table chat's lobby mode in the first lobby, as a developer player
    std::string user = "dev-player"; // --user NAME: the developer player's user name
    std::string language; // --language en|fr|ar: the interface language
    bool help = false;
    // The offline table straight away (--table) and its settings.
    bool table = false; // --table
    uint32_t seed = 0; // --seed N: the shuffle seed (0: the current time)
    int players = 4; // --players 2|4
    int layout = -1; // --layout 0|1|2 (-1: the stored preference)
    int theme = -1; // --theme 0|1 (-1: the stored preference)
    bool autoplay = false; // --autoplay: the computer plays the local seat
    double speed = 1; // --speed F: the time of every scene runs F times faster

    // Parses argv[1..]; false with `error` set on a bad command line.
    bool parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
