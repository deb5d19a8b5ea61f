# cmake -DSRC=<product folder> -DDST=<installed product folder> -P LayOut.cmake
file(MAKE_DIRECTORY ${DST})
file(COPY ${SRC}/ DESTINATION ${DST} PATTERN "*.xlsx.d" EXCLUDE)

file(GLOB_RECURSE parts LIST_DIRECTORIES true ${SRC}/*)
foreach(dir ${parts})
  if(NOT IS_DIRECTORY ${dir} OR NOT dir MATCHES "\\.xlsx\\.d$")
    continue()
  endif()
  get_filename_component(name ${dir} NAME)
  string(REGEX REPLACE "\\.d$" "" book ${name})
  file(RELATIVE_PATH rel ${SRC} ${dir})
  get_filename_component(reldir ${rel} DIRECTORY)
  set(out ${DST}/${reldir}/${book})
  # [Content_Types].xml first, as spreadsheet programs write it; fixed times keep the
  # archive the same from one build to the next.
  file(GLOB_RECURSE files RELATIVE ${dir} ${dir}/*)
  list(SORT files)
  list(REMOVE_ITEM files "[Content_Types].xml")
  if(NOT EXISTS "${dir}/[Content_Types].xml")
    message(FATAL_ERROR "${rel} has no [Content_Types].xml: not a workbook")
  endif()
  set(tmp ${out}.tmp)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${tmp} --format=zip "--mtime=2000-01-01 00:00:00" --
            "[Content_Types].xml" ${files}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE ${tmp})
    message(FATAL_ERROR "cannot pack ${rel}")
  endif()
  file(RENAME ${tmp} ${out})
endforeach()
