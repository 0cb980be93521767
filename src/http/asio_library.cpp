// The compiled part of Boost.Asio, built once for the whole program (the build defines
// BOOST_ASIO_SEPARATE_COMPILATION everywhere).
#include <boost/asio/impl/src.hpp>
