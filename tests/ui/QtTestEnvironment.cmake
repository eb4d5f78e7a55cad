# Read by CTest once the binding's tests are discovered (test_ui_qt_TESTS lists them).
if(test_ui_qt_TESTS)
  set_tests_properties(${test_ui_qt_TESTS} PROPERTIES
    ENVIRONMENT "LC_ALL=en_US.UTF-8;LUMBREL_CODEPAGE=1252;QT_QPA_PLATFORM=offscreen")
endif()
