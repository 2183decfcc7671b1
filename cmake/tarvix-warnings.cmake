# tarvix_warnings(<target>): the warning level every Tarvix target builds with.
# -DTARVIX_WERROR=ON turns warnings into errors (make native, make windows and CI do that).

option(TARVIX_WERROR "Treat compiler warnings as errors" OFF)

function(tarvix_warnings target)
  # Only C and C++ sources: a target with a .rc file would otherwise hand
  # these flags to windres or rc.exe, which reject them.
  set(lang "$<COMPILE_LANGUAGE:C,CXX>")
  if(MSVC)
    target_compile_options(${target} PRIVATE "$<${lang}:/W4>")
    if(TARVIX_WERROR)
      target_compile_options(${target} PRIVATE "$<${lang}:/WX>")
    endif()
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" OR CMAKE_C_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE "$<${lang}:-Wall;-Wextra;-Wpedantic>")
    if(TARVIX_WERROR)
      target_compile_options(${target} PRIVATE "$<${lang}:-Werror>")
    endif()
  endif()
endfunction()
