#include "shell/ShellOptions.h"

#include <cstdlib>

namespace {

bool parseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (!end || *end != '\0' || !(v >= 0) || v > 24 * 3600) return false;
  out = v;
  return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  char* end = nullptr;
  long pw = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + x) return false;
  long ph = std::strtol(text.c_str() + x + 1, &end, 10);
  if (*end != '\0') return false;
  if (pw < 64 || ph < 64 || pw > 16384 || ph > 16384) return false;
  w = int(pw);
  h = int(ph);
  return true;
}

bool parseInt(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (!end || *end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

bool ShellOptions::parse(const std::vector<std::string>& args, std::string& error) {
  std::string tableOnly;  // the last option that only the table takes
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--showcase") {
      showcase = true;
    } else if (a == "--uikit") {
      uikit = true;
    } else if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--screenshot") {
      if (!value(screenshot)) return false;
      if (screenshot.empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
    } else if (a == "--after") {
      if (!value(v)) return false;
      if (!parseSeconds(v, after)) {
        error = "--after needs a number of seconds, not '" + v + "'";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, width, height)) {
        error = "--size needs WIDTHxHEIGHT (64 to 16384 each), not '" + v + "'";
        return false;
      }
    } else if (a == "--assets") {
      if (!value(assets)) return false;
    } else if (a == "--table") {
      table = true;
    } else if (a == "--autoplay") {
      autoplay = true;
      tableOnly = a;
    } else if (a == "--seed" || a == "--players" || a == "--layout" || a == "--theme") {
      if (!value(v)) return false;
      long long n = 0;
      const bool ok = a == "--seed"      ? parseInt(v, 0, 4294967295LL, n)
                      : a == "--players" ? parseInt(v, 2, 4, n) && n != 3
                      : a == "--layout"  ? parseInt(v, 0, 2, n)
                                         : parseInt(v, 0, 99, n);
      if (!ok) {
        error = a + (a == "--seed"      ? " needs a number from 0 to 4294967295"
                     : a == "--players" ? " needs 2 or 4"
                     : a == "--layout"  ? " needs 0, 1 or 2"
                                        : " needs a theme number from 0 to 99 (0 default, others original)") +
                ", not '" + v + "'";
        return false;
      }
      if (a == "--seed") seed = uint32_t(n);
      else if (a == "--players") players = int(n);
      else if (a == "--layout") layout = int(n);
      else theme = int(n);
      tableOnly = a;
    } else if (a == "--language") {
      if (!value(language)) return false;
      if (language != "en" && language != "fr" && language != "ar") {
        error = "--language needs en, fr or ar, not '" + language + "'";
        return false;
      }
      tableOnly = a;
    } else if (a == "--speed") {
      if (!value(v)) return false;
      char* end = nullptr;
      double f = std::strtod(v.c_str(), &end);
      if (v.empty() || !end || *end != '\0' || !(f >= 0.1) || f > 50) {
        error = "--speed needs a factor from 0.1 to 50, not '" + v + "'";
        return false;
      }
      speed = f;
      tableOnly = a;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (!tableOnly.empty() && !table) {
    error = tableOnly + " needs --table";
    return false;
  }
  if (table && (showcase || uikit)) {
    error = "--table cannot be combined with --showcase or --uikit";
    return false;
  }
  if (!screenshot.empty() && headless) {
    error = "--screenshot needs a window; it cannot be combined with --headless";
    return false;
  }
  if (!screenshot.empty() && after < 0) after = 1;  // one second of frames by default
  return true;
}

const char* ShellOptions::usage() {
  return "usage: zelto [options]\n"
         "  --headless            run without a window (headless backend)\n"
         "  --showcase            show the widget showcase instead of the first scene\n"
         "  --uikit               show the shared UI kit (dialogs, badges, themes, layouts)\n"
         "  --screenshot FILE     save the frame as PNG and quit (window only)\n"
         "  --after SECONDS       when to take the screenshot (default 1); alone: quit then\n"
         "  --size WxH            window size in pixels (default 1280x720)\n"
         "  --assets DIR          asset folder searched before the built-in one\n"
         "  --table               an offline table against computer players; with:\n"
         "    --seed N            shuffle seed (default 0: the current time)\n"
         "    --players 2|4       number of players (default 4)\n"
         "    --layout 0|1|2      table layout: 0 and 1 classic, 2 mobile (default: stored)\n"
         "    --theme 0|1         table theme: 0 default, 1 original (default: stored)\n"
         "    --language en|fr|ar interface language (default: stored)\n"
         "    --autoplay          the computer plays the local seat too\n"
         "    --speed F           the table's time runs F times faster (0.1 to 50);\n"
         "                        --after then counts the faster time\n"
         "  --help                this text\n";
}
