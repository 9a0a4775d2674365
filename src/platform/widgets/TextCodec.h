#pragma once
// The widget boundary: the program's Windows-1251 texts to and from QString.

#include <QString>
#include <string>
#include <string_view>

namespace kelv {

QString ToQt(std::string_view cp1251);
std::string FromQt(const QString& text);

}  // namespace kelv
