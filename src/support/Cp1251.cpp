#include "support/Cp1251.h"

namespace kelv {

std::string Ru(std::string_view utf8Literal) {
    return Utf8ToCp1251(utf8Literal);
}

}  // namespace kelv
