// The extended attributes of a file replaced by -o, its POSIX ACL among
// them (system.posix_acl_access), carried over to the file that replaces it.
#pragma once

#include <string>

namespace icvconv {

// Gives `to` every extended attribute of `from`, the ACL only when
// `with_acl`. False, with the reason in `error`, when one cannot be kept.
bool copy_extended_attributes(int from, int to, bool with_acl, std::string &error);

}  // namespace icvconv
