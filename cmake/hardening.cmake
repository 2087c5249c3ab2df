# The distribution's hardening for host code: fortified calls, stack
# protector, PIE and full RELRO. Fortification needs optimisation, so debug
# builds go without it.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_library(quibbletrap_hardening INTERFACE)
target_compile_options(quibbletrap_hardening INTERFACE
  -fstack-protector-strong
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
target_link_options(quibbletrap_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
