# The browser build with Debian's emscripten (configure with emcmake; see
# scripts/web). The engine, the screens and the tests compile as they are;
# the pack is the one a native build made, so both front ends read the same.

set(PLAYROOM_PACK_DIR ${CMAKE_SOURCE_DIR}/build/pack
    CACHE PATH "The asset pack a native build made (its packer needs SDL)")
if(NOT EXISTS ${PLAYROOM_PACK_DIR}/index.json)
  message(FATAL_ERROR "No asset pack at ${PLAYROOM_PACK_DIR}: build the native tree first "
                      "(cmake --build build --target pack) or set PLAYROOM_PACK_DIR")
endif()

# nlohmann-json is header only; its headers are copied on their own so that
# the rest of the host's include folder stays out of a WebAssembly build.
find_path(PLAYROOM_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
file(COPY ${PLAYROOM_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/include)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/include)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# A throw aborts unless exceptions are on, and the engine contains a
# controller's fault by catching it. They are WebAssembly's own exceptions,
# not emscripten's emulation: that one sends every call that may throw out
# through a JavaScript trampoline and back, which made main() about three
# times slower on a slow phone and the module 5 KB larger as served. Every
# engine the tests cover runs them (Safari since 15.2, Chromium since 95,
# Firefox since 100). libc++ 13 has its coroutines under std::experimental
# only (platform/coroutine.hpp); clang's note that this lookup is
# deprecated is not about our code.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
# Optimised across the libraries at the link: the phone's download is about
# a tenth smaller.
add_compile_options(-flto)
add_link_options(-flto)

# emcc's JavaScript optimiser finds Debian's acorn through NODE_PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# Node's own fetch makes the loader of this emscripten fetch the .wasm as a
# URL instead of reading the file.
set(PLAYROOM_NODE node --no-experimental-fetch)

# The tests run under node with the real file system, so they read the pack
# and the fixtures where they are.
function(playroom_wasm_test_target target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                      -sENVIRONMENT=node -sTOTAL_STACK=4194304)
endfunction()

# GoogleTest built from Debian's sources with the same compiler.
function(playroom_web_gtest)
  if(TARGET GTest::gtest)
    return()
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endfunction()

# A browser test of tests/web (written over engines.mjs) run in each of the
# three engines: Debian's Chromium (playwright-core) as NAME, Firefox ESR
# (puppeteer-core) as NAME_firefox and WebKitGTK (selenium-webdriver and
# WebKitWebDriver) as NAME_webkit, with the drivers from the committed
# lockfile. Chromium's screenshots are compared with the headless driver's,
# from the native build that made the pack.
function(playroom_browser_test name file)
  get_filename_component(native_build ${PLAYROOM_PACK_DIR} DIRECTORY)
  foreach(engine chromium firefox webkit)
    set(test ${name}_${engine})
    if(engine STREQUAL chromium)
      set(test ${name})
    endif()
    add_test(NAME ${test} COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/${file}
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(
      ${test}
      PROPERTIES
        ENVIRONMENT
        "PLAYROOM_ENGINE=${engine};PLAYROOM_SITE=${CMAKE_BINARY_DIR}/site;PLAYROOM_DRIVER=${native_build}/playroom;PLAYROOM_SHOTS=${CMAKE_BINARY_DIR}/screenshots"
        TIMEOUT 300
        # One browser of an engine at a time: a browser with the page holds
        # 1.2-2 GB at its peak, and all sixteen tests at once (ctest -j on a
        # many-core machine) would come near a 24 GB machine's memory.
        RESOURCE_LOCK browser_${engine})
  endforeach()
endfunction()

# The page: the app as WebAssembly, its JavaScript, the manifest, the service
# worker and a copy of the pack, all in build-web/site.
function(add_web_front_end)
  set(site ${CMAKE_BINARY_DIR}/site)
  file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/backend/web/*.cpp)
  add_library(playroom_web_front STATIC ${web_sources})
  target_link_libraries(playroom_web_front PUBLIC playroom_platform)
  target_compile_options(playroom_web_front PRIVATE -Oz)
  add_executable(playroom_web ${CMAKE_SOURCE_DIR}/src/web_main.cpp)
  target_link_libraries(playroom_web PRIVATE playroom_app playroom_web_front)
  set_target_properties(playroom_web PROPERTIES OUTPUT_NAME playroom RUNTIME_OUTPUT_DIRECTORY
                                                                      ${site})
  target_compile_options(playroom_web PRIVATE -Oz)
  target_link_options(
    playroom_web PRIVATE -Oz -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sMODULARIZE=1 -sEXPORT_NAME=createPlayroom
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_pr_web_frame,_pr_web_restart,_pr_web_fonts_ready,_pr_web_redraw,_pr_web_ask,_pr_web_scene,_pr_web_insets,_pr_web_language_ready
    -sEXPORTED_RUNTIME_METHODS=FS,stringToUTF8,UTF8ToString,addRunDependency,removeRunDependency)
  set(page_dir ${CMAKE_SOURCE_DIR}/src/platform/backend/web)
  # boot.json is a by-product, not a second output: the Makefile generators
  # touch a second output after the command, which would leave it newer than
  # its compressed copies, and the server would then pass over them.
  add_custom_command(
    OUTPUT ${site}/sw.js
    BYPRODUCTS ${site}/boot.json
    COMMAND ${PLAYROOM_NODE} ${page_dir}/make_site.mjs --src ${page_dir} --pack ${PLAYROOM_PACK_DIR}
            --out ${site}
    DEPENDS playroom_web ${page_dir}/make_site.mjs ${page_dir}/index.html ${page_dir}/shell.js
            ${page_dir}/sw.js ${PLAYROOM_PACK_DIR}/index.json
    COMMENT "Laying out the page in ${site}"
    VERBATIM)
  add_custom_target(site ALL DEPENDS ${site}/sw.js)
  if(PLAYROOM_TESTS)
    playroom_browser_test(browser_test browser_test.mjs)
    # A run of the browser's backs stays in the app, in each engine.
    playroom_browser_test(browser_back_test back_test.mjs)
    # A new build takes over at the start after it was stored (Firefox and
    # WebKit; Chromium's case is in the robustness test).
    playroom_browser_test(browser_update_test update_test.mjs)
    # A browser that decodes no Ogg (Chromium told to refuse it) hears every
    # sound from the build's MP3 copies.
    add_test(NAME browser_no_ogg_test COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/no_ogg_test.mjs
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(browser_no_ogg_test PROPERTIES ENVIRONMENT "PLAYROOM_SITE=${site}" TIMEOUT 300)
    # The splash's pictures as AVIF where the browser decodes it, and as WebP
    # where it refuses it (Chromium told to).
    add_test(NAME browser_avif_test COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/avif_test.mjs
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(browser_avif_test PROPERTIES ENVIRONMENT "PLAYROOM_SITE=${site}" TIMEOUT 300)
    # The pictures' names in the browser's language (or the one kept), drawn
    # and spoken, and only that language fetched; the browser's own list in
    # Chromium only.
    playroom_browser_test(browser_language_test language_test.mjs)
    # The first frame's files sent as the build's brotli copies, and the
    # page's preloads with its headers.
    add_test(NAME site_test COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/site_test.mjs
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(site_test PROPERTIES ENVIRONMENT "PLAYROOM_SITE=${site}" TIMEOUT 60)
    # The page when things go wrong: a mash of taps, keys alone, files lost
    # or spoiled on the way, a new build (tests/web/faulty.mjs).
    add_test(NAME browser_robust_test COMMAND node --test ${CMAKE_SOURCE_DIR}/tests/web/robust_test.mjs
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(browser_robust_test PROPERTIES ENVIRONMENT "PLAYROOM_SITE=${site}" TIMEOUT 300)
  endif()
endfunction()
