/*
 * Both lookups go through the weapon table's rows; a null name finds no row.
 */
#include "hole/WeaponType.h"

#include "hole/WeaponKinds.h"

namespace gp {

const char* WeaponTypeName(WeaponType t) {
    return WeaponKinds::Row(static_cast<int>(t)).name.c_str();
}

int WeaponTypeFromName(const char* name) {
    return name ? WeaponKinds::Find(name) : -1;
}

}  // namespace gp
