# "probe tabledoc dump" of a sparse file of SIZE bytes, with the address space
# limited to about 1.5 GB unless the build is sanitized (the sanitizers
# reserve more than that): a message naming the file and a plain nonzero exit,
# not a signal. The file costs no disk.
file(REMOVE ${FILE})
file(WRITE ${FILE} "DAZI")
execute_process(COMMAND truncate -s ${SIZE} ${FILE} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the sparse file ${FILE}")
endif()
set(limit "ulimit -v 1500000;")
if(SANITIZED)
  set(limit "")
endif()
execute_process(COMMAND sh -c "${limit} exec \"$0\" tabledoc dump \"$1\"" ${PROBE} ${FILE}
  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
file(REMOVE ${FILE})
if(NOT status MATCHES "^[0-9]+$" OR status EQUAL 0 OR status GREATER 127)
  message(FATAL_ERROR "probe ended with '${status}' (${err})")
endif()
string(FIND "${err}" "无法打开文件“${FILE}”：文件太大" named)
if(named EQUAL -1)
  message(FATAL_ERROR "no message naming the file: ${err}")
endif()
