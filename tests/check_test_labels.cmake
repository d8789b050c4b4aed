# The test test_labels: every test CTest knows in BUILD_DIR is labelled, and only with
# labels of LABELS, so that no test drops out of the runs that choose by label.
# cmake -DCTEST=ctest -DBUILD_DIR=DIR -DLABELS=unit;process;... -P check_test_labels.cmake

# Tests with no label at all: excluding every labelled one leaves them.
execute_process(COMMAND ${CTEST} -N -LE . WORKING_DIRECTORY ${BUILD_DIR}
  OUTPUT_VARIABLE unlabelled RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BUILD_DIR}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" unlabelled_tests "${unlabelled}")

execute_process(COMMAND ${CTEST} --print-labels WORKING_DIRECTORY ${BUILD_DIR}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --print-labels failed in ${BUILD_DIR}")
endif()
string(REGEX REPLACE "^.*All Labels:\n" "" listing "${listing}")
string(REGEX MATCHALL "[^ \n]+" used_labels "${listing}")
set(unknown_labels ${used_labels})
list(REMOVE_ITEM unknown_labels ${LABELS})

if(unlabelled_tests OR unknown_labels)
  list(JOIN unlabelled_tests "\n  " unlabelled_text)
  message(FATAL_ERROR "Tests without a label:\n  ${unlabelled_text}\n"
    "Labels outside ${LABELS}: ${unknown_labels}")
endif()
message(STATUS "Every test is labelled with labels of ${LABELS}")
