// Run by the build: TScope's Qt properties against the panel's property
// table (widgets/detail/PropertyCheck.hpp). Prints what does not agree and
// fails, which fails the build.
#include <cstdio>
#include <string>
#include <vector>

#include "widgets/detail/PropertyCheck.hpp"

int main() {
  const std::vector<std::string> Drift = quorvadel::ScopePropertyDrift();
  for (const std::string& Message : Drift) std::fprintf(stderr, "check_scope_properties: %s\n", Message.c_str());
  return Drift.empty() ? 0 : 1;
}
