/*
 * Gives a short German phrase for a system error number: its own wording for the common path
 * errors and the C library's text for any other.
 */
#include "core/error_text.h"

#include <cerrno>
#include <cstring>

namespace spacelens {

std::string ErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "nicht vorhanden";
    case EACCES:
    case EPERM:
        return "Zugriff verweigert";
    case ENOTDIR:
        return "ein Teil des Pfades ist kein Ordner";
    case ELOOP:
        return "zu viele Verknüpfungen";
    case ENAMETOOLONG:
        return "Pfad zu lang";
    case EIO:
        return "Ein-/Ausgabefehler";
    case ENOSPC:
        return "kein Speicherplatz mehr auf dem Gerät";
#ifdef _WIN32
    case EBUSY:
        return "von einem anderen Programm geöffnet";
#endif
    // Any other number, and EBUSY outside Windows, gets the C library's message.
    default:
        return std::strerror(error);
    }
}

} // namespace spacelens
