# Checks that no file includes a header of a layer above its own. The layers, bottom up:
# platform/, engine/, then catalogue/, components/ and frontpanel/. The files that wire
# the plug-in together (engine/wiring/) may include every layer; the engine core includes
# none of them.
# Run as: cmake -DSOURCE_DIR=<root> -P Layers.cmake
set(rules
    "engine|catalogue|components|frontpanel"            # for platform/
    "catalogue|components|frontpanel|engine/wiring")   # for the engine core
set(folders platform engine)

set(failures 0)
foreach(index RANGE 1)
    list(GET folders ${index} folder)
    list(GET rules ${index} above)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp
         ${SOURCE_DIR}/${folder}/*.S ${SOURCE_DIR}/${folder}/*.inc ${SOURCE_DIR}/${folder}/*.def)
    foreach(file ${files})
        if(file MATCHES "^engine/wiring/")
            continue()
        endif()
        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${above})/")
        foreach(line ${includes})
            string(STRIP "${line}" line)
            message("${file}: ${line}")
            math(EXPR failures "${failures} + 1")
        endforeach()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures} include(s) reach a layer above their own")
endif()
