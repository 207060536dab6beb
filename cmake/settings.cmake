# Settings built into the client. The defaults are the values the test server and the test web site use;
# a real deployment configures its own.
set(ZENTHARA_SITE_ADDRESS "http://localhost:27080" CACHE STRING "Game web site address (scheme and host)")
set(ZENTHARA_SITE_DOMAIN "localhost" CACHE STRING "Game web site domain that login pages must belong to")
set(ZENTHARA_SUPPORT_HOST "localhost" CACHE STRING "Host name shown in the support request texts")
set(ZENTHARA_PASS_PHRASE "Zt7Qm2Lx9Ra4Vb8Nc3Wd5E" CACHE STRING "Session key pass phrase (must match the server)")
set(ZENTHARA_CLIENT_TOKEN "ZNTH0TEST01" CACHE STRING "Client token of 11 capital letters and digits sent at login")
set(ZENTHARA_FRAME_CHECK "0x5A4E5448" CACHE STRING "Check word of every wire frame")
set(ZENTHARA_DEFAULT_PORT "27001" CACHE STRING "Default game server port")
# Who gets the developer bar (left Alt + right Ctrl + F11) and its EDITOR button: the account privilege word of
# the character list compared with the threshold by the rule: "atleast" (privilege >= threshold), "exact"
# (privilege == threshold), "bits" (every bit of the threshold set) or "none" (nobody).
set(ZENTHARA_DEVELOPER_CHECK "atleast" CACHE STRING "Developer privilege rule: atleast, exact, bits or none")
set(ZENTHARA_DEVELOPER_PRIVILEGE "100" CACHE STRING "Developer privilege threshold (unsigned 32-bit)")
set_property(CACHE ZENTHARA_DEVELOPER_CHECK PROPERTY STRINGS atleast exact bits none)

# The chat's name and contact menus: the account privilege word at least these thresholds shows the row that
# copies a name into the input line ("İsim Yansıt") and the teleport rows ("Yanına Işınla") of the chat-line
# menu and of the contact menu.
set(ZENTHARA_NAME_ECHO_PRIVILEGE "50" CACHE STRING "Privilege of the name-copy row of the name menus")
set(ZENTHARA_CHAT_TELEPORT_PRIVILEGE "100" CACHE STRING "Privilege of the teleport row of the chat-line menu")
set(ZENTHARA_CONTACT_TELEPORT_PRIVILEGE "120" CACHE STRING "Privilege of the teleport row of the contact menu")
foreach(_privilege ZENTHARA_NAME_ECHO_PRIVILEGE ZENTHARA_CHAT_TELEPORT_PRIVILEGE ZENTHARA_CONTACT_TELEPORT_PRIVILEGE)
  if(NOT ${_privilege} MATCHES "^[0-9]+$" OR ${_privilege} GREATER 4294967295)
    message(FATAL_ERROR "${_privilege} must be an unsigned 32-bit number")
  endif()
endforeach()

string(LENGTH "${ZENTHARA_CLIENT_TOKEN}" _token_length)
if(NOT _token_length EQUAL 11)
  message(FATAL_ERROR "ZENTHARA_CLIENT_TOKEN must be 11 characters")
endif()

set(_developer_rules atleast exact bits none)
list(FIND _developer_rules "${ZENTHARA_DEVELOPER_CHECK}" _developer_rule)
if(_developer_rule LESS 0)
  message(FATAL_ERROR "ZENTHARA_DEVELOPER_CHECK must be one of: ${_developer_rules}")
endif()
if(NOT ZENTHARA_DEVELOPER_PRIVILEGE MATCHES "^[0-9]+$" OR ZENTHARA_DEVELOPER_PRIVILEGE GREATER 4294967295)
  message(FATAL_ERROR "ZENTHARA_DEVELOPER_PRIVILEGE must be an unsigned 32-bit number")
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/zenthara_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/zenthara_settings.h @ONLY)
