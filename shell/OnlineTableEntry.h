#pragma once
// The online table straight from the command line (zelto --online-table STAGE), with no game
// server: a developer player at a table of four whose other seats are filled by made-up users.
//   waiting  the room still gathering: four badges, two ready marks, the ready panel
//   play     the game under way, the other seats played by the computer (as the server's
//            free seats are) and the local seat as the computer would until melds lie on the table;
//            then the local turn's clock runs and stops at 4 s, red, for a screenshot
//   win      the end-of-game panel of a won game
struct ShellOptions;
namespace plat {
class Scene;
}

plat::Scene* createOnlineTableEntryScene(const ShellOptions& options);
