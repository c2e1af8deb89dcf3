# orvex_gui_library(name LIBS ...): a static library of every .cpp in the current folder (main.cpp
# excepted), with automoc, the src/ include root and the shared compile settings.
function(orvex_gui_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC orvex_compile_settings ${L_LIBS})
endfunction()

# orvex_gui_tests(name LIBS ...): one widget test program of every *Test.cpp in the current folder
# (other .cpp files there are its fixtures), on the offscreen platform, with the scripted prompts
# and, once it exists, the in-process site server fixture.
function(orvex_gui_tests name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(libs ${T_LIBS} orvex_scripted_prompts)
  if(TARGET orvex_test_site)
    list(APPEND libs orvex_test_site)
  endif()
  orvex_add_gtest(${name} QT SOURCES ${sources} LIBS ${libs} LABELS ${T_LABELS})
endfunction()
