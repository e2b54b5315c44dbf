function assert_same_bits(actual, expected, what)
  % Fails with the first result that differs between two results_hex (or
  % api_results) layouts.
  for field = fieldnames(expected)'
    a = actual.(field{1});
    e = expected.(field{1});
    if iscell(e)
      same = iscell(a) && numel(a) == numel(e) && all(cellfun(@strcmp, a(:), e(:)));
    else
      same = strcmp(a, e);
    end
    assert(same, '%s: %s differs', what, field{1});
  end
end
