# Draws the library screens into FOLDER with RENDER (render_screens) and fails unless every
# picture is the phone's 390 x 844 points at 3x: 1170 x 2532 pixels, read from the PNG header.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${RENDER}" "${FOLDER}" RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "render_screens failed: ${drawn}")
endif()
set(pictures consent-banner declarative-list form-dark hud-light legal-acceptance
  privacy-settings secret-menu)
foreach(picture IN LISTS pictures)
  set(path "${FOLDER}/${picture}.png")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${picture}.png was not drawn")
  endif()
  # The IHDR chunk's width and height, big-endian, right after the signature and chunk head.
  file(READ "${path}" size OFFSET 16 LIMIT 8 HEX)
  if(NOT size STREQUAL "00000492000009e4")
    message(FATAL_ERROR "${picture}.png is not 1170 x 2532 pixels (header ${size})")
  endif()
endforeach()
