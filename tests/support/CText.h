// FormatCText called as printf is: the format and its arguments as they come.
#pragma once
#include <string>

std::string CText(const char* format, ...);
