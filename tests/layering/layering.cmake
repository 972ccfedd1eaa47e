# Fails when an include of src/ climbs, naming file, line and include of
# each: a folder includes its own headers and those of the folders below it.
#   cmake -DSOURCE_FOLDER=<src> -P layering.cmake
cmake_minimum_required(VERSION 3.25)

# The layers top to bottom, as docs/DEVELOPING.md ("Layering") explains them.
set(layers app settings search schedule onair reminders update xmltv ui data)
# The XMLTV reading is Qt Core and the data layer only, no widgets.
set(xmltv_may_include xmltv data)
list(JOIN xmltv_may_include "/ and " xmltv_may_text)

file(REAL_PATH "${SOURCE_FOLDER}" SOURCE_FOLDER)
if(NOT IS_DIRECTORY "${SOURCE_FOLDER}")
    message(FATAL_ERROR "layering: SOURCE_FOLDER '${SOURCE_FOLDER}' is no folder")
endif()
get_filename_component(shown "${SOURCE_FOLDER}" NAME)   # "src/" before the paths told

# A folder of src/ that is not in the order would escape the check.
set(faults "")
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_FOLDER}" "${SOURCE_FOLDER}/*")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${SOURCE_FOLDER}/${entry}" AND NOT entry IN_LIST layers)
        list(APPEND faults "${shown}/${entry}/: a folder not in the layer order of tests/layering/layering.cmake")
    endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_FOLDER}" "${SOURCE_FOLDER}/*.h" "${SOURCE_FOLDER}/*.cpp"
     "${SOURCE_FOLDER}/*.h.in")
list(SORT sources)
set(include_pattern "(^|\n)[ \t]*#[ \t]*include[ \t]*\"(([a-z0-9_]+)/[^\"\n]*)\"")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    list(FIND layers "${folder}" level)
    if(level LESS 0)
        continue()   # a file of src/ itself, or of a folder reported above
    endif()
    file(READ "${SOURCE_FOLDER}/${source}" rest)
    set(line 1)
    while(TRUE)
        string(REGEX MATCH "${include_pattern}" found "${rest}")
        if(found STREQUAL "")
            break()
        endif()
        set(included "${CMAKE_MATCH_2}")
        set(target "${CMAKE_MATCH_3}")
        # The line the include is on: the line feeds before it, its own
        # leading one included.
        string(FIND "${rest}" "${found}" at)
        string(LENGTH "${found}" length)
        math(EXPR end "${at} + ${length}")
        string(SUBSTRING "${rest}" 0 ${end} before)
        string(SUBSTRING "${rest}" ${end} -1 rest)
        string(REGEX MATCHALL "\n" feeds "${before}")
        list(LENGTH feeds feed_count)
        math(EXPR line "${line} + ${feed_count}")

        list(FIND layers "${target}" target_level)
        if(target_level LESS 0)
            continue()   # not a folder of ours
        endif()
        if(target_level LESS level)
            list(APPEND faults "${shown}/${source}:${line}: #include \"${included}\" climbs from ${folder}/ to ${target}/")
        elseif(folder STREQUAL "xmltv" AND NOT target IN_LIST xmltv_may_include)
            list(APPEND faults "${shown}/${source}:${line}: #include \"${included}\": xmltv/ includes only ${xmltv_may_text}/")
        endif()
    endwhile()
endforeach()

if(faults)
    list(LENGTH faults count)
    foreach(fault IN LISTS faults)
        message("${fault}")
    endforeach()
    message(FATAL_ERROR "layering: ${count} faults against the layers")
endif()
