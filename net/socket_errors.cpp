/*
 * Translates errno values to WinSock numbers through a single switch that keeps no state.
 */
#include "net/socket_errors.h"

#include <cerrno>

int wsaErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EAGAIN: return WSAEWOULDBLOCK;
    // A bad descriptor and a descriptor that is no socket both become 10038, so callers cannot
    // tell them apart afterwards.
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOTCONN: return WSAENOTCONN;
    case EPIPE: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return error;
  }
}
