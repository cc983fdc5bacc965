# Runs the doclet of docs/methods.md over copies of the Java sources, each case with one edit
# that takes a part out of a native's doc comment or makes it disagree with natives.list or an
# operation list, and requires that it fails naming the fault; the unedited copy must succeed and
# give a section per class of natives.list with as many natives as it lists.
#   cmake -DJAVADOC=<javadoc> -DDOCLET_DIR=<compiled doclet> -DSOURCES=<java/COM/quorvel/ryl>
#         -DLIST=<natives.list> -DWORK=<scratch dir> -P doclet_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../rig/natives_list.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/service_operations.cmake)

# case name | file | text taken out | text put in | message the doclet must give
set(cases
  "no_refused|CategoryNI.java|     * <p>Refused: nothing.\n     *\n     * <p>Line: none.\n     *\n     * @param set the set, narrowed\n     * @return the engine's {@code int}, all 32 bits\n     */\n    public static native int kxCatIsModified|     * <p>Line: none.\n     *\n     * @param set the set, narrowed\n     * @return the engine's {@code int}, all 32 bits\n     */\n    public static native int kxCatIsModified|no \"Refused:\" paragraph.*kxCatIsModified"
  "no_line|HBCat.java|     * <p>Line: none.\n     *\n     * @param category the category, narrowed\n     * @return low byte of the service's answer\n     */\n    public static native boolean cHBCatSave|     * @param category the category, narrowed\n     * @return low byte of the service's answer\n     */\n    public static native boolean cHBCatSave|no \"Line:\" paragraph.*cHBCatSave"
  "no_release|HBCatCtx.java|     * <p>Release: by {@link #cHBReleaseObj}.\n     *\n||returns a handle but has no \"Release:\" paragraph.*cHBGetObj"
  "no_param|HBCatCtx.java|     * @param value no handle||no @param for value.*cHBGetObj"
  "unknown_markup|CatLibObj.java|     * <p>Refused: nothing.|     * <p>Refused: <i>nothing</i>.|markup this doclet does not render"
  "line_without_status|CategoryNI.java|calls {@code kxCatIsModified(set)}.\n     *\n     * <p>Refused: nothing.\n     *\n     * <p>Line: none.|calls {@code kxCatIsModified(set)}.\n     *\n     * <p>Refused: nothing.\n     *\n     * <p>Line: when the status is not 0.|CategoryNI.kxCatIsModified: its \"Line:\" paragraph says 'when the status is not 0', the list gives no status="
  "no_line_with_status|CategoryNI.java|     * <p>Line: when the status is not 0.\n     *\n     * @param set the set, narrowed\n     * @param first borrowed, the second argument\n     * @param second borrowed, the third argument\n     * @return 0 when the status is 0, else 1 (the engine's own value does not reach Java)\n     */\n    public static native int kxCatSave|     * <p>Line: none.\n     *\n     * @param set the set, narrowed\n     * @param first borrowed, the second argument\n     * @param second borrowed, the third argument\n     * @return 0 when the status is 0, else 1 (the engine's own value does not reach Java)\n     */\n    public static native int kxCatSave|CategoryNI.kxCatSave: the list gives status=kxCatSave, its \"Line:\" paragraph says 'none'"
  "operation_not_named|CategoryNI.java|calls {@code kxCatIsModified(set)}|calls the engine's {@code kxCatIsModified}|no native's doc comment says it calls {@code kxCatIsModified\\(...\\)}")

file(GLOB sources "${SOURCES}/*.java")
set(operation_lists)
foreach(library IN LISTS RIZA_SERVICE_LIBRARIES)
  list(APPEND operation_lists -operations "${RIZA_OPERATION_LIST_${library}}")
endforeach()
# The cases run with the lists (their message must be among the doclet's); the unedited sources
# without, so that a comment which disagrees with a list fails natives.doc_lines or the contract
# test alone.
function(run_doclet dir out_result out_errors)
  execute_process(
    COMMAND "${JAVADOC}" -quiet -encoding UTF-8 -doclet MethodsMarkdown -docletpath "${DOCLET_DIR}"
            -output "${dir}/methods.md" ${ARGN} -sourcepath "${dir}/java" COM.quorvel.ryl
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_errors} "${errors}${output}" PARENT_SCOPE)
endfunction()

set(failures 0)
file(REMOVE_RECURSE "${WORK}")

set(dir "${WORK}/unedited")
file(COPY ${sources} DESTINATION "${dir}/java/COM/quorvel/ryl")
run_doclet("${dir}" result errors)
if(NOT result EQUAL 0)
  message(SEND_ERROR "the unedited sources fail: ${errors}")
  math(EXPR failures "${failures} + 1")
else()
  file(READ "${dir}/methods.md" reference)
  riza_read_natives_list("${LIST}" natives)
  list(LENGTH natives_ENTRIES total)
  set(headings "# The ${total} methods")
  foreach(class IN LISTS natives_CLASSES)
    set(count 0)
    foreach(entry IN LISTS natives_ENTRIES)
      if(entry MATCHES "^${class}\\.")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    list(APPEND headings "## ${class} (${count}, ")
  endforeach()
  foreach(heading IN LISTS headings)
    string(FIND "${reference}" "${heading}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "methods.md lacks the heading '${heading}...' that ${LIST} gives")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endif()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 taken)
  list(GET fields 3 put)
  list(GET fields 4 expected)
  string(REPLACE "\\n" "\n" taken "${taken}")
  string(REPLACE "\\n" "\n" put "${put}")
  set(dir "${WORK}/${name}")
  file(COPY ${sources} DESTINATION "${dir}/java/COM/quorvel/ryl")
  file(READ "${dir}/java/COM/quorvel/ryl/${file}" text)
  string(FIND "${text}" "${taken}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${name}: ${file} no longer holds the text the case takes out")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  string(REPLACE "${taken}" "${put}" text "${text}")
  file(WRITE "${dir}/java/COM/quorvel/ryl/${file}" "${text}")
  run_doclet("${dir}" result errors -natives "${LIST}" ${operation_lists})
  if(result EQUAL 0)
    message(SEND_ERROR "${name}: the doclet accepted the edited comment")
    math(EXPR failures "${failures} + 1")
  elseif(NOT errors MATCHES "${expected}")
    message(SEND_ERROR "${name}: the doclet failed without '${expected}': ${errors}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} doclet cases failed")
endif()
