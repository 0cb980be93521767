// The compiled parts of Boost.Asio and Boost.Beast, built once for the whole program (the build
// defines BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION everywhere).
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
