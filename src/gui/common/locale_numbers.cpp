/*
 * Reads the decimal separator of the default QLocale and returns it as UTF-8 text.
 */
#include "common/locale_numbers.h"

#include <QLocale>

namespace spacelens::gui {

std::string localeDecimalSeparator()
{
    return QLocale().decimalPoint().toStdString();
}

} // namespace spacelens::gui
