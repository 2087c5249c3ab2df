# Looks for what the browser build needs: a clang that compiles for wasm32,
# wasm-ld and binaryen's wasm-opt. Sets QUIBBLETRAP_WEB_CLANG, and
# QUIBBLETRAP_WEB_TOOLS_FOUND when all of them are there.
find_program(QUIBBLETRAP_WEB_CLANG NAMES clang++ clang++-14 clang)
find_program(QUIBBLETRAP_WASM_LD NAMES wasm-ld wasm-ld-14)
find_program(QUIBBLETRAP_WASM_OPT NAMES wasm-opt)

set(QUIBBLETRAP_WEB_MISSING "")
if(QUIBBLETRAP_WEB_CLANG)
  execute_process(
    COMMAND ${QUIBBLETRAP_WEB_CLANG} --target=wasm32 -ffreestanding -x c++ -c - -o /dev/null
    INPUT_FILE /dev/null RESULT_VARIABLE web_target_status OUTPUT_QUIET ERROR_QUIET)
  if(NOT web_target_status EQUAL 0)
    list(APPEND QUIBBLETRAP_WEB_MISSING "clang's wasm32 target")
  endif()
else()
  list(APPEND QUIBBLETRAP_WEB_MISSING "clang")
endif()
if(NOT QUIBBLETRAP_WASM_LD)
  list(APPEND QUIBBLETRAP_WEB_MISSING "wasm-ld (lld)")
endif()
if(NOT QUIBBLETRAP_WASM_OPT)
  list(APPEND QUIBBLETRAP_WEB_MISSING "wasm-opt (binaryen)")
endif()
if(QUIBBLETRAP_WEB_MISSING)
  set(QUIBBLETRAP_WEB_TOOLS_FOUND OFF)
  list(JOIN QUIBBLETRAP_WEB_MISSING ", " web_missing_text)
  message(STATUS "Browser build tools missing: ${web_missing_text}")
else()
  set(QUIBBLETRAP_WEB_TOOLS_FOUND ON)
endif()
