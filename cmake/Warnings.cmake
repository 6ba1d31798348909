function(leafgame_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wno-missing-field-initializers)
  if(LEAFGAME_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
