/*
 * Does long arithmetic one limb at a time, carrying upwards to multiply and remainders downwards
 * to divide; bit_count and saturated rely on the top limb in use being nonzero.
 */
#include "console/wide_integer.hpp"

namespace console {

void WideInteger::set(uint32_t value) {
  used_ = 0;
  for (; value != 0; value >>= 16) limbs_[used_++] = static_cast<uint16_t>(value);
}

// The factor must be nonzero, or zero limbs stay in use. The carry cannot overflow: 65535 * 65535
// + 65535 is below 2^32.
void WideInteger::multiply_add(uint16_t factor, uint16_t addend) {
  uint32_t carry = addend;
  for (uint8_t i = 0; i < used_; ++i) {
    carry += static_cast<uint32_t>(limbs_[i]) * factor;
    limbs_[i] = static_cast<uint16_t>(carry);
    carry >>= 16;
  }
  if (carry != 0 && used_ < capacity) limbs_[used_++] = static_cast<uint16_t>(carry);
}

uint16_t WideInteger::divide(uint16_t divisor) {
  uint32_t remainder = 0;
  for (uint8_t i = used_; i-- > 0;) {
    const uint32_t part = (remainder << 16) | limbs_[i];
    // The remainder is below the divisor, so the quotient fits one limb.
    limbs_[i] = static_cast<uint16_t>(part / divisor);
    remainder = part % divisor;
  }
  while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
  return static_cast<uint16_t>(remainder);
}

int WideInteger::bit_count() const {
  if (used_ == 0) return 0;
  // 65536 is limbs {0, 1}: 16 + 1 = 17 bits.
  int count = (used_ - 1) * 16;
  for (uint16_t top = limbs_[used_ - 1]; top != 0; top >>= 1) ++count;
  return count;
}

uint64_t WideInteger::saturated() const {
  if (used_ > 4) return UINT64_MAX;
  uint64_t value = 0;
  for (uint8_t i = used_; i-- > 0;) value = value << 16 | limbs_[i];
  return value;
}

}  // namespace console
