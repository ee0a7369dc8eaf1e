#include "common/host.h"

#include "common/short_string.h"

namespace common {

std::string BbsHome(const dos::Environment& env) {
  std::string home = Cut(dos::GetEnv(env, "FBB"));
  if (home.empty()) return "\\FBB\\";
  if (home.back() != '\\') home = Cut(home + "\\");
  return home;
}

Host DosHost(const dos::Environment& env) {
  Host host;
  host.home = BbsHome(env);
  host.dirmes = Cut(host.home + "system\\dirmes.sys");
  host.mail_dir = Cut(host.home + "mail\\");
  host.import_file = Cut(host.home + "mail.in");
  return host;
}

}  // namespace common
